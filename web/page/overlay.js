// The text over the picture, as the desktop's overlay (app/Overlay) words it:
// the shape's values top left, radii with 3 decimals, read from the built mesh;
// for any shape but the plain trefoil the lines of what is in use below them, on
// a dark backing; the key hint bottom left; and the keys' help (H).
export const hint = 'Press N to change the number of leaves';
export const helpHint = 'Press H for the keys';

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

// The trefoil with every value at its default but N: the desktop's own scene, whose overlay
// has only its values and the N hint.
export function isPlainTrefoil(kind, used, defaults) {
  if (kind !== 'knot' || used.kind !== 'knot')
    return false;
  const fresh = defaults('knot');
  return ['major', 'minor', 'tube', 'sectors', 'sides', 'smooth', 'up', 'tubeMode'].every((k) => used[k] === fresh[k]);
}

// What is in use, below the values: the shape, its shading and tube mode, the draw mode, and
// why it is not a sound solid. `shown` is the shape edited, `curveName` a curve's file name.
export function inUseLines(kind, shown, view, curveName) {
  const u = shown.used;
  const lines = [];
  if (kind === 'knot')
    lines.push('Shape: trefoil knot');
  else if (kind === 'torus-knot')
    lines.push(`Shape: torus knot T(${u.p}, ${u.q})`);
  else if (kind === 'curve' && !curveName)
    lines.push('Shape: curve (none given yet)');
  else if (kind === 'curve')
    lines.push(`Shape: curve ${curveName}, ${shown.curvePoints} points`);
  else
    lines.push('Shape: torus');
  if (kind !== 'torus') {
    lines.push(`Shading: ${u.smooth ? 'smooth' : 'flat'}`);
    lines.push(`Tube Mode: ${u.tubeMode === 1 ? 'Transform' : 'Project'}`);
  }
  lines.push(`Draw Mode: ${view.showPath ? 'path' : ['fill', 'outlines', 'points'][view.drawMode] ?? 'fill'}`);
  if (shown.warning)
    lines.push(`Not a sound solid: ${shown.warning}`);
  return lines;
}

// The keys and the mouse as the page takes them; the limits are the C++ keys' own.
export function helpLines(limits) {
  const hundredths = (value) => (value / 100).toFixed(2);
  return [
    'Keys',
    '  N          the next N (knot) or T(p, q) (torus knot)',
    '  K          next shape: knot, torus knot, curve (a dropped file)',
    `  , .        fewer or more sectors (${limits.fewestSectors} to ${limits.mostSectors}, by ${limits.sectorStep})`,
    `  [ ]        fewer or more sides (${limits.fewestSides} to ${limits.mostSides})`,
    `  - +        thinner or thicker tube (${hundredths(limits.thinnestTube)} to ${hundredths(limits.thickestTube)}, by 0.01)`,
    '  S          smooth or flat shading',
    '  M          tube mode: project or transform',
    '  D          fill, outlines, points',
    '  P          the path line instead of the tube',
    '  T          the torus on or off',
    '  space      the texture on or off',
    '  R          reset the camera',
    '  I          download the picture as PNG',
    '  E          download the mesh as 3MF and glb',
    '  C          show the knot-export and knot-render commands',
    '  H ? F1     this help on or off',
    'Mouse',
    '  left drag  orbit',
    '  right drag zoom',
    '  wheel      zoom',
  ];
}
