// The browser build's arrays against the native build's, for a table of shapes:
// every index list, the markers and the texture coordinates equal; positions and
// normals within 1e-5 (musl and glibc round sinf and cosf apart in the last bits).
// Also what the wasm entry answers where there is no mesh. Run with node --test;
// KNOT_NATIVE_ARRAYS names the native program and KNOT_SITE the built site.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const site = process.env.KNOT_SITE;
const native = process.env.KNOT_NATIVE_ARRAYS;
// a file path, not the URL's: a checkout's path may hold spaces
const fixtures = fileURLToPath(new URL('../../tests/fixtures/', import.meta.url));
const { loadShapes } = await import(pathToFileURL(join(site, 'knot-module.js')));
const shapes = await loadShapes({ wasmBinary: readFileSync(join(site, 'knot.wasm')) });

const names = ['vertices', 'normals', 'texCoords', 'indices', 'lineIndices', 'interleaved', 'pathPoints',
  'pathIndices', 'markers', 'triangleEdges'];
const close = new Set(['vertices', 'normals', 'interleaved', 'pathPoints']);
const kinds = { knot: 0, torus: 1, 'torus-knot': 2, curve: 3 };

const cases = [
  { kind: 'knot' },
  { kind: 'knot', leaves: 5, smooth: true, tubeMode: 1, up: 2 },
  { kind: 'knot', leaves: 2, sectors: 30, sides: 3 },
  { kind: 'torus' },
  { kind: 'torus', smooth: false, sectors: 20, sides: 7, up: 1 },
  { kind: 'torus-knot', p: 3, q: 5 },
  { kind: 'torus-knot', p: 2, q: 7, tube: 0.1, smooth: true, tubeMode: 1 },
  { kind: 'curve', curveFile: 'curve-wavy-ring.txt', smooth: true },
];

function nativeArrays(record, curveFile) {
  const r = { ...shapes.defaults(record.kind), ...record };
  const number = (v) => String(Number.isFinite(v) ? v : 0);
  const args = [kinds[r.kind], r.leaves, r.p, r.q, r.major, r.minor, r.tube, r.sectors, r.sides, r.smooth ? 1 : 0,
    r.up, r.tubeMode].map(number);
  if (curveFile)
    args.push(join(fixtures, curveFile));
  const bytes = execFileSync(native, args, { maxBuffer: 1 << 28 });
  const arrays = {};
  let at = 0;
  for (const name of names) {
    const length = bytes.readUInt32LE(at);
    at += 4;
    const copy = bytes.buffer.slice(bytes.byteOffset + at, bytes.byteOffset + at + 4 * length);
    arrays[name] = close.has(name) || name === 'texCoords' ? new Float32Array(copy) : new Uint32Array(copy);
    at += 4 * length;
  }
  return arrays;
}

for (const { curveFile, ...record } of cases) {
  test(`wasm arrays equal the native build's: ${JSON.stringify({ ...record, curveFile })}`, () => {
    const text = curveFile ? readFileSync(join(fixtures, curveFile), 'utf8') : '';
    const shape = shapes.build(record, text, 'curve');
    try {
      assert.equal(shape.error, '');
      const expected = nativeArrays(record, curveFile);
      for (const name of names) {
        const got = shape.array(name);
        assert.equal(got.length, expected[name].length, `${name}: length`);
        if (close.has(name)) {
          let worst = 0;
          for (let k = 0; k < got.length; ++k)
            worst = Math.max(worst, Math.abs(got[k] - expected[name][k]));
          assert.ok(worst <= 1e-5, `${name}: differs by ${worst}`);
        } else {
          assert.deepEqual(Array.from(got), Array.from(expected[name]), `${name} differ`);
        }
      }
      assert.ok(shape.array('indices').length > 0);
    } finally {
      shape.free();
    }
  });
}

test('a shape that cannot be built says why, and the entry goes on working', () => {
  const table = [
    [{ kind: 'torus-knot', p: 2, q: 4 }, '', /coprime|single/],
    [{ kind: 'curve' }, '1 2 3\nx 0 0\n', /^ring\.txt:2: 'x' is not a number/],
    [{ kind: 'curve' }, '0 0 0\n1 0 0\n', /^ring\.txt/],
    [{ kind: 'knot', sectors: 2000000, sides: 2000 }, '', /too large a mesh for 32-bit vertex numbers/],
    // far beyond the heap's 2 GB: refused before it is built, never a trap
    [{ kind: 'knot', sectors: 100000, sides: 4000, smooth: true }, '', /GB/],
  ];
  for (const [record, text, reason] of table) {
    const shape = shapes.build(record, text, 'ring.txt');
    assert.match(shape.error, reason, JSON.stringify(record));
    shape.free();
  }
  const after = shapes.build({ kind: 'knot' });
  assert.equal(after.error, '');
  assert.equal(after.array('vertices').length, 6480 * 3);
  after.free();
});

test('values are clamped as the shapes clamp them, and reported as used', () => {
  const shape = shapes.build({ kind: 'knot', leaves: 1, sectors: 5, sides: 1, tube: -1 });
  assert.deepEqual([shape.used.leaves, shape.used.sectors, shape.used.sides], [2, 18, 2]);
  assert.equal(Math.fround(shape.used.tube), Math.fround(0.2));
  shape.free();
});

test('the fields each kind takes are the programs\' option table\'s, and the address keeps to them', async () => {
  const { kindFields, readAddress, writeAddress } = await import(pathToFileURL(join(site, 'page-state.js')));
  assert.deepEqual(kindFields(shapes, 'knot'),
    ['leaves', 'major', 'minor', 'tube', 'sectors', 'sides', 'smooth', 'tubeMode', 'up']);
  assert.deepEqual(kindFields(shapes, 'torus'), ['major', 'minor', 'sectors', 'sides', 'smooth', 'up']);
  assert.deepEqual(kindFields(shapes, 'torus-knot'),
    ['p', 'q', 'major', 'minor', 'tube', 'sectors', 'sides', 'smooth', 'tubeMode', 'up']);
  assert.deepEqual(kindFields(shapes, 'curve'), ['tube', 'sectors', 'sides', 'smooth', 'tubeMode', 'up']);
  assert.equal(shapes.applies('no-such-option', 'knot'), false);

  // a value of another kind is named and left out; the address written back holds only the kind's
  const { record, view, problems } = readAddress('?shape=torus&tube=0.3&major=1.5', shapes);
  assert.deepEqual(problems, ['tube is not a value of the torus or of the view']);
  assert.equal(record.major, 1.5);
  assert.equal(writeAddress(record, view, shapes), '?shape=torus&major=1.5');
});

test('files are written through the programs\' one export path: their header, their refusals', () => {
  const knot = shapes.build({ kind: 'knot' });
  const obj = new TextDecoder().decode(knot.write('obj').bytes);
  assert.equal(obj.split('\n')[0],
    '# knot-export knot major=1 minor=0.5 tube=0.2 leaves=3 sectors=90 sides=18 flat up=z project');
  knot.free();

  // a ribbon is no solid: stl and 3mf refuse it as knot-export does; obj holds it
  const ribbon = shapes.build({ kind: 'knot', sides: 2 });
  for (const format of ['stl', '3mf'])
    assert.equal(ribbon.write(format).error, 'the tube has two sides: it is a flat ribbon with no inside, not a ' +
      `solid (${format} files hold solids only); use --sides 3 or more`);
  assert.ok(ribbon.write('obj').bytes.length > 0);
  ribbon.free();
});
