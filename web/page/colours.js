// The desktop viewer's light, materials and colours (scene/Colours.h), and the
// fixed-function lighting terms they make.
export const light = {
  ambient: [0.3, 0.3, 0.3],
  diffuse: [0.7, 0.7, 0.7],
  specular: [1, 1, 1],
  // GL's default scene ambient, which the fixed-function model adds
  sceneAmbient: [0.2, 0.2, 0.2],
};
export const material = {
  ambient: [0.5, 0.5, 0.5],
  diffuse: [0.8, 0.8, 0.8, 1],
  specular: [1, 1, 1],
  shininess: 128,
};
export const torusDiffuse = [0.5, 0.5, 0.5, 0.5];  // alpha 0.5: blended over the knot
export const knotEdge = [0, 0, 0, 1];
export const knotPath = [1, 0.5, 0, 1];
export const knotPoint = [1, 0, 0, 1];
