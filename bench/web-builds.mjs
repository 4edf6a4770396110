// The browser build's knot builds under node beside the same C entry built natively:
// taskset -c CORE node bench/web-builds.mjs SITE_DIR NATIVE_PROGRAM [REPEATS] > web-builds.json
// Both in this one run and on the one core the caller pins this process to (the native
// program inherits it), the native one linked to build on one thread as wasm does. The
// two sides take turns, a few rounds each, so that a change in the machine's load falls
// on both; each side warms up before it is timed. Also the bytes of the site's files,
// which the page fetches.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [site, native, repeatsText = '9'] = process.argv.slice(2);
const repeats = Number(repeatsText);
const rounds = 5;
const warmUpMs = 300;
const { loadShapes } = await import(pathToFileURL(join(site, 'knot-module.js')));
const shapes = await loadShapes({ wasmBinary: readFileSync(join(site, 'knot.wasm')) });

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const cases = { default: { kind: 'knot' }, '9000x180-smooth': { kind: 'knot', sectors: 9000, sides: 180, smooth: true } };

// The page's own call, from its record to the arrays' views, as one build.
function timeWasm(name, record) {
  const times = [];
  const warmUntil = performance.now() + warmUpMs;
  while (times.length < repeats) {
    const start = performance.now();
    const shape = shapes.build(record);
    const stop = performance.now();
    if (shape.error)
      throw new Error(`${name}: ${shape.error}`);
    shape.free();
    if (start >= warmUntil)
      times.push(stop - start);
  }
  return median(times);
}

const wasmRounds = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
const nativeRounds = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
for (let round = 0; round < rounds; ++round) {
  for (const [name, record] of Object.entries(cases))
    wasmRounds[name].push(timeWasm(name, record));
  const nativeMs = JSON.parse(execFileSync(native, [String(repeats)], { encoding: 'utf8' }));
  for (const name of Object.keys(cases))
    nativeRounds[name].push(nativeMs[name]);
}
const medians = (byCase) => Object.fromEntries(Object.entries(byCase).map(([name, values]) => [name, median(values)]));
const files = Object.fromEntries(readdirSync(site).map((f) => [f, statSync(join(site, f)).size]));
console.log(JSON.stringify({
  node: process.version, repeats, rounds, wasm_ms: medians(wasmRounds), native_ms: medians(nativeRounds),
  wasm_rounds_ms: wasmRounds, native_rounds_ms: nativeRounds, files,
}, null, 1));
