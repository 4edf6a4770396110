// three.js TubeGeometry swept along the same closed trefoil as the knot's
// (N = 3, R = 1, r = 0.5, tube radius 0.2), timed the way bench_meshes times
// the knot: repetitions of at least 0.2 s each, the median of the repetitions'
// per-build means. A second of warm-up and nine repetitions keep the JIT's and
// the collector's moods out of the median: with less, one process's figure can
// differ from the next one's by half. A closed tube of
// n segments and s radial segments has (n + 1) (s + 1) vertices, as the knot's
// smooth build does. Each build starts from a fresh curve, so the arc-length
// table that getPointAt needs is part of it, as the path is part of ours.
//
// node tube.mjs [SECTORSxSIDES ...]   prints one JSON array on standard output
import { Curve, TubeGeometry, Vector3 } from 'three';

const R = 1.0;
const r = 0.5;
const tubeRadius = 0.2;
const leaves = 3;

class TrefoilCurve extends Curve {
  getPoint(u, target = new Vector3()) {
    const t = u * Math.PI * 2;
    return target.set(r * Math.sin(t) - R * Math.sin((leaves - 1) * t),
                      R * Math.cos((leaves - 1) * t) + r * Math.cos(t),
                      r * Math.sin(leaves * t));
  }
}

const build = (sectors, sides) => new TubeGeometry(new TrefoilCurve(), sectors, tubeRadius, sides, true);

const repetitions = 9;
const minSeconds = 0.2;
const warmUpSeconds = 1.0;

let sink = 0;

// mean nanoseconds per build over a run of at least `seconds`
function timedRun(sectors, sides, seconds) {
  let builds = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  const limit = BigInt(Math.round(seconds * 1e9));
  do {
    const geometry = build(sectors, sides);
    sink += geometry.attributes.position.count;
    ++builds;
    elapsed = process.hrtime.bigint() - start;
  } while (elapsed < limit);
  return Number(elapsed) / builds;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const sizes = process.argv.length > 2 ? process.argv.slice(2) : ['90x18', '900x18', '9000x18', '9000x180'];
const results = [];
for (const size of sizes) {
  const [sectors, sides] = size.split('x').map(Number);
  const vertices = build(sectors, sides).attributes.position.count;
  timedRun(sectors, sides, warmUpSeconds);
  const means = [];
  for (let i = 0; i < repetitions; ++i)
    means.push(timedRun(sectors, sides, minSeconds));
  const ns = median(means);
  results.push({ name: `three/TubeGeometry/${size}`, sectors, sides, vertices, median_ns: ns,
                 ns_per_vertex: ns / vertices, repetitions });
}
if (sink < 0)
  console.error(sink);
console.log(JSON.stringify({ node: process.version, three: (await import('three')).REVISION, results }, null, 1));
