// The wasm shapes as JavaScript sees them: a shape built from its record, its
// arrays as typed-array views on the wasm heap (no copy), the record it used,
// and its mesh files. A view is valid until the shape is freed or the heap
// grows, so the page uploads the arrays to WebGL at once and keeps no view.
import createKnotModule from './knot.mjs';

export const shapeKinds = ['knot', 'torus', 'torus-knot', 'curve'];
// knot_used's numbering of the record's values
const fields = ['kind', 'leaves', 'p', 'q', 'major', 'minor', 'tube', 'sectors', 'sides', 'smooth', 'up', 'tubeMode'];
const arrays = {
  vertices: [0, Float32Array], normals: [1, Float32Array], texCoords: [2, Float32Array],
  indices: [3, Uint32Array], lineIndices: [4, Uint32Array], interleaved: [5, Float32Array],
  pathPoints: [6, Float32Array], pathIndices: [7, Uint32Array], markers: [8, Uint32Array],
  triangleEdges: [9, Uint32Array],
};
export const meshFormats = { glb: 0, stl: 1, obj: 2, '3mf': 3 };

export async function loadShapes(settings = {}) {
  const wasm = await createKnotModule(settings);
  const text = (pointer) => wasm.UTF8ToString(pointer);
  const withString = (value, use) => {
    const size = wasm.lengthBytesUTF8(value) + 1;
    const pointer = wasm._malloc(size);
    if (!pointer)
      throw new Error('out of memory for the curve text');
    try {
      wasm.stringToUTF8(value, pointer, size);
      return use(pointer);
    } finally {
      wasm._free(pointer);
    }
  };

  // `record` holds the fields above (kind as a word); missing ones take the kind's defaults.
  function defaults(kind) {
    const k = shapeKinds.indexOf(kind);
    const values = {};
    fields.forEach((name, field) => { values[name] = wasm._knot_default(k, field); });
    values.kind = kind;
    values.smooth = values.smooth === 1;
    return values;
  }

  function build(record, curveText = '', curveName = 'curve') {
    const r = { ...defaults(record.kind), ...record };
    const kind = shapeKinds.indexOf(r.kind);
    const number = (value) => (Number.isFinite(value) ? value : 0);
    const pointer = withString(curveText, (textPointer) => withString(curveName, (namePointer) =>
      wasm._knot_build(kind, number(r.leaves), number(r.p), number(r.q), number(r.major), number(r.minor),
        number(r.tube), number(r.sectors), number(r.sides), r.smooth ? 1 : 0, number(r.up), number(r.tubeMode),
        textPointer, namePointer)));
    if (!pointer)
      return { error: text(wasm._knot_build_error()), free() {} };
    return shapeAt(pointer);
  }

  function shapeAt(pointer) {
    const used = {};
    fields.forEach((name, field) => { used[name] = wasm._knot_used(pointer, field); });
    used.kind = shapeKinds[used.kind];
    used.smooth = used.smooth === 1;
    return {
      pointer,
      error: text(wasm._knot_error(pointer)),
      warning: text(wasm._knot_warning(pointer)),
      used,
      array(name) {
        const [which, Type] = arrays[name];
        const length = wasm._knot_array_length(pointer, which);
        const start = wasm._knot_array(pointer, which);
        return new Type(wasm.HEAPU8.buffer, start, length);
      },
      // The file's bytes, copied out of the heap (a download outlives the shape), or an error.
      write(format) {
        if (!wasm._knot_write(pointer, meshFormats[format]))
          return { error: text(wasm._knot_write_error()) };
        const start = wasm._knot_file(pointer);
        return { bytes: wasm.HEAPU8.slice(start, start + wasm._knot_file_size(pointer)) };
      },
      // The knot-export and knot-render lines that make this shape and `view` again (key C).
      commands(view, width, height, texture) {
        return text(wasm._knot_commands(pointer, width, height, view.drawMode, view.showPath ? 1 : 0,
          view.showTorus ? 1 : 0, texture ? 1 : 0, view.yaw, view.pitch, view.distance)).split('\n');
      },
      curvePoints: wasm._knot_curve_points(pointer),
      free() { wasm._knot_free(pointer); },
    };
  }

  // The desktop viewer's shape keys on the values of a record, from the same C++.
  const keys = {
    sectors: (sectors, direction) => wasm._knot_key_sectors(sectors, direction),
    sides: (sides, direction) => wasm._knot_key_sides(sides, direction),
    tube: (tube, direction) => wasm._knot_key_tube(tube, direction),
    nextTorusKnot: (p, q) => [wasm._knot_key_next_torus_knot(p, q, 0), wasm._knot_key_next_torus_knot(p, q, 1)],
    nextKind: (kind, haveCurve) => shapeKinds[wasm._knot_key_next_kind(shapeKinds.indexOf(kind), haveCurve ? 1 : 0)],
    wheel: (distance, towards) => wasm._knot_key_wheel(distance, towards ? 1 : 0),
    nextLeaves: (leaves) => wasm._knot_key_next_leaves(leaves),
    // the viewer's key table: a KeyboardEvent.key's action word, or '' for none
    action: (key) => withString(key, (pointer) => text(wasm._knot_key_action(pointer))),
    help: text(wasm._knot_help()).split('\n'),
    // as the decimals the C++ floats stand for: 0.2, not 0.20000000298
    degreesPerPixel: Number(wasm._knot_camera_step(0).toPrecision(7)),
    zoomPerPixel: Number(wasm._knot_camera_step(1).toPrecision(7)),
    resetDistance: Number(wasm._knot_camera_step(2).toPrecision(7)),
  };
  const lines = (pointer) => {
    const all = text(pointer);
    return all === '' ? [] : all.split('\n');
  };
  // The viewer's overlay words for shapes of build(): `kind` is the kind edited.
  const overlay = {
    values: (shape) => lines(wasm._knot_value_lines(shape.pointer)),
    isPlain: (shape, kind) => wasm._knot_is_plain(shape.pointer, shapeKinds.indexOf(kind)) === 1,
    inUse: (shape, kind, view) =>
      lines(wasm._knot_in_use_lines(shape.pointer, shapeKinds.indexOf(kind), view.drawMode, view.showPath ? 1 : 0)),
    hint: (plain) => text(wasm._knot_hint(plain ? 1 : 0)),
  };

  // whether a shape option (named as the programs name it) describes the kind
  const applies = (name, kind) =>
    withString(name, (pointer) => wasm._knot_option_applies(pointer, shapeKinds.indexOf(kind)) === 1);

  return { build, defaults, keys, overlay, applies };
}
