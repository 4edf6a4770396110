// The browser build's knot builds under node beside the same C entry built natively:
// node bench/web-builds.mjs SITE_DIR NATIVE_PROGRAM [REPEATS] > web-builds.json
// Both in this one run; the native program is pinned to one core, as wasm has one thread.
// Also the bytes of the site's files, which the page fetches.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [site, native, repeatsText = '9'] = process.argv.slice(2);
const repeats = Number(repeatsText);
const { loadShapes } = await import(pathToFileURL(join(site, 'knot-module.js')));
const shapes = await loadShapes({ wasmBinary: readFileSync(join(site, 'knot.wasm')) });

const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
const cases = { default: { kind: 'knot' }, '9000x180-smooth': { kind: 'knot', sectors: 9000, sides: 180, smooth: true } };
const wasm = {};
for (const [name, record] of Object.entries(cases)) {
  const times = [];
  for (let r = 0; r < repeats; ++r) {
    const start = performance.now();
    const shape = shapes.build(record);
    const stop = performance.now();
    if (shape.error)
      throw new Error(`${name}: ${shape.error}`);
    shape.free();
    times.push(stop - start);
  }
  wasm[name] = median(times);
}
const nativeMs = JSON.parse(execFileSync('taskset', ['-c', '0', native, String(repeats)], { encoding: 'utf8' }));
const files = Object.fromEntries(readdirSync(site).map((f) => [f, statSync(join(site, f)).size]));
console.log(JSON.stringify({ node: process.version, repeats, wasm_ms: wasm, native_ms: nativeMs, files }, null, 1));
