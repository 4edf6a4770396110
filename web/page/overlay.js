// The text over the picture, as the desktop's overlay (app/Overlay) words it:
// the shape's values top left, radii with 3 decimals, read from the built mesh;
// the key hint bottom left while the trefoil is shown.
export const hint = 'Press N to change the number of leaves';

const radius = (value) => value.toFixed(3);

// `knot` is the shape in the knot's place, `torus` the scene's torus; `kind` the shape edited.
export function overlayLines(kind, knot, torus) {
  const counts = (shape) => [
    `Vertex Count: ${shape.array('vertices').length / 3}`,
    `Index Count: ${shape.array('indices').length}`,
  ];
  if (kind === 'torus') {
    const u = torus.used;
    return [`Major Radius: ${radius(u.major)}`, `Minor Radius: ${radius(u.minor)}`,
      `Sector Count: ${u.sectors}`, `Side Count: ${u.sides}`, ...counts(torus)];
  }
  const u = knot.used;
  if (u.kind === 'knot')
    return [`Major Radius: ${radius(u.major)}`, `Minor Radius: ${radius(u.minor)}`, `Tube Radius: ${radius(u.tube)}`,
      `N Count: ${u.leaves}`, `Sector Count: ${u.sectors}`, `Side Count: ${u.sides}`, ...counts(knot)];
  return [`Tube Radius: ${radius(u.tube)}`, `Sector Count: ${u.sectors}`, `Side Count: ${u.sides}`, ...counts(knot)];
}

// Key N changes only the trefoil's leaves, so there is a hint only while it is shown.
export function showsHint(kind) {
  return kind === 'knot' || kind === 'torus';
}
