// Prints the Khronos glTF validator's report of one .glb or .gltf file as JSON
// on standard output; exits 0 whenever a report was made, whatever it says.
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';
import validator from 'gltf-validator';

const path = process.argv[2];
if (!path) {
  console.error('usage: node validate-gltf.mjs FILE');
  process.exit(2);
}
const bytes = new Uint8Array(await readFile(path));
const report = await validator.validateBytes(bytes, {
  uri: basename(path),
  // everything lives inside the file: a reference to anything outside is a fault
  externalResourceFunction: (uri) => Promise.reject(new Error(`external resource ${uri}`)),
  maxIssues: 50,
});
process.stdout.write(JSON.stringify(report, null, 1) + '\n');
