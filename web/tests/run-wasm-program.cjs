// Runs a program em++ built for node: node run-wasm-program.cjs PROGRAM.js [ARGUMENTS...].
// The glue would fetch PROGRAM.wasm, which node cannot do on a file path, so it is given
// the bytes; the program's exit status is this process's.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [program, ...programArguments] = process.argv.slice(2);
if (!program) {
  console.error('usage: run-wasm-program.cjs PROGRAM.js [ARGUMENTS...]');
  process.exit(2);
}
const script = path.resolve(program);
const settings = {
  wasmBinary: fs.readFileSync(script.replace(/\.js$/, '.wasm')),
  arguments: programArguments,
};
// the glue's own `var Module` would hide a global one; a parameter of that name it keeps
const wrapped = vm.runInThisContext(
  '(function (Module, require, __dirname, __filename) {' + fs.readFileSync(script, 'utf8') + '\n})',
  { filename: script });
wrapped(settings, require, path.dirname(script), script);
