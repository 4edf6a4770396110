// What the page shows, and how it is written in the address so that a view can
// be shared as a link: ?shape=torus-knot&p=3&q=5&tube=0.15&yaw=30... Values the
// address does not give keep the shape's defaults; a value that cannot be read
// is named in the page's message and left at its default, never a blank page.
import { shapeKinds } from './knot-module.js';

export const drawModes = ['fill', 'line', 'point'];
export const tubeModes = ['project', 'transform'];
export const upAxes = ['x', 'y', 'z'];

// The shape's values in the order the controls and the address show them; which of them a kind
// takes is the programs' one table of shape options, through the wasm (shapes.applies).
const fields = ['leaves', 'p', 'q', 'major', 'minor', 'tube', 'sectors', 'sides', 'smooth', 'tubeMode', 'up'];
const optionNames = { tubeMode: 'tube-mode' };
const fieldsOfKind = new WeakMap();  // shapes -> kind -> fields: the table does not change
export function kindFields(shapes, kind) {
  if (!fieldsOfKind.has(shapes))
    fieldsOfKind.set(shapes, new Map());
  const known = fieldsOfKind.get(shapes);
  if (!known.has(kind))
    known.set(kind, fields.filter((field) => shapes.applies(optionNames[field] ?? field, kind)));
  return known.get(kind);
}
const integers = new Set(['leaves', 'p', 'q', 'sectors', 'sides']);

// The view a page opens with and R returns to: the camera at the viewer's reset distance.
export function defaultView(shapes) {
  return { yaw: 0, pitch: 0, distance: shapes.keys.resetDistance, drawMode: 0, showPath: false, showTorus: true,
    showTexture: false, showPoints: true };
}

const flag = (word) => (word === '1' || word === 'true' ? true : word === '0' || word === 'false' ? false : null);

// { record, view, problems } from the address's query; `shapes` gives a kind's record and fields.
export function readAddress(search, shapes) {
  const defaults = shapes.defaults;
  const query = new URLSearchParams(search);
  const problems = [];
  let kind = query.get('shape') ?? 'knot';
  if (!shapeKinds.includes(kind)) {
    problems.push(`shape=${kind} is not a shape (${shapeKinds.join(', ')})`);
    kind = 'knot';
  }
  const record = defaults(kind);
  const taken = kindFields(shapes, kind);
  const view = defaultView(shapes);
  for (const [key, word] of query) {
    if (key === 'shape')
      continue;
    const bad = (what) => problems.push(`${key}=${word} ${what}`);
    if (taken.includes(key)) {
      if (key === 'smooth') {
        const value = flag(word);
        value === null ? bad('is not 0 or 1') : (record.smooth = value);
      } else if (key === 'tubeMode') {
        tubeModes.includes(word) ? (record.tubeMode = tubeModes.indexOf(word)) : bad('is not project or transform');
      } else if (key === 'up') {
        upAxes.includes(word) ? (record.up = upAxes.indexOf(word) + 1) : bad('is not x, y or z');
      } else {
        const value = Number(word);
        if (word.trim() === '' || !Number.isFinite(value))
          bad('is not a number');
        else if (integers.has(key) && !Number.isInteger(value))
          bad('is not a whole number');
        else
          record[key] = value;
      }
    } else if (key === 'yaw' || key === 'pitch' || key === 'distance') {
      const value = Number(word);
      word.trim() !== '' && Number.isFinite(value) ? (view[key] = value) : bad('is not a number');
    } else if (key === 'draw') {
      drawModes.includes(word) ? (view.drawMode = drawModes.indexOf(word)) : bad('is not fill, line or point');
    } else if (key === 'path' || key === 'torus' || key === 'texture') {
      const value = flag(word);
      const name = { path: 'showPath', torus: 'showTorus', texture: 'showTexture' }[key];
      value === null ? bad('is not 0 or 1') : (view[name] = value);
    } else {
      problems.push(`${key} is not a value of the ${kind} or of the view`);
    }
  }
  return { record, view, problems };
}

// The address of the state: only what differs from the defaults, so links stay short.
export function writeAddress(record, view, shapes) {
  const query = new URLSearchParams();
  query.set('shape', record.kind);
  const fresh = shapes.defaults(record.kind);
  for (const key of kindFields(shapes, record.kind)) {
    if (record[key] === fresh[key])
      continue;
    if (key === 'smooth')
      query.set(key, record.smooth ? '1' : '0');
    else if (key === 'tubeMode')
      query.set(key, tubeModes[record.tubeMode] ?? 'project');
    else if (key === 'up')
      query.set(key, upAxes[record.up - 1] ?? 'z');
    else
      query.set(key, String(record[key]));
  }
  const plain = defaultView(shapes);
  for (const key of ['yaw', 'pitch', 'distance'])
    if (view[key] !== plain[key])
      query.set(key, String(Math.round(view[key] * 1000) / 1000));
  if (view.drawMode !== plain.drawMode)
    query.set('draw', drawModes[view.drawMode]);
  for (const [key, name] of [['path', 'showPath'], ['torus', 'showTorus'], ['texture', 'showTexture']])
    if (view[name] !== plain[name])
      query.set(key, view[name] ? '1' : '0');
  return '?' + query.toString();
}
