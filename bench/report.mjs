// node bench/report.mjs RESULTS_DIR
//
// Reads what scripts/bench left in RESULTS_DIR (Google Benchmark JSON files,
// the three.js peer's JSON and bench/startup.sh's JSON) and prints one
// markdown table: the medians, the ratios that the targets are about, all
// taken from this one run, and PASS or MISS for every target. A stage that
// failed twice (failed.tsv: its name and its last line) is not read; its rows
// say so and count as FAIL.
import { readFileSync, existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node bench/report.mjs RESULTS_DIR');
  process.exit(2);
}

// Google Benchmark writes NaN and inf as bare words (a coefficient of variation of zeros, say)
const readJson = (file) =>
  JSON.parse(readFileSync(join(dir, file), 'utf8').replace(/(?<=[:\[,]\s*)-?(NaN|inf)\b/g, 'null'));
const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };

// aggregate rows of Google Benchmark files, keyed by the name as registered
const rows = new Map();
let context = {};
// stage name -> the last line it printed, for the stages that failed twice
const failed = new Map(existsSync(join(dir, 'failed.tsv'))
  ? readFileSync(join(dir, 'failed.tsv'), 'utf8').split('\n').filter(Boolean).map((l) => l.split('\t'))
  : []);
const stageOf = (file) => file.replace(/\.json$/, '');
const files = readdirSync(dir).filter((f) => !failed.has(stageOf(f)));
const smoothFiles = files.filter((f) => /^knot-smooth.*\.json$/.test(f));
// the same builds run with a heap that keeps released storage, apart
const keptHeap = new Map();
const load = (file, into) => {
  if (!existsSync(join(dir, file)) || failed.has(stageOf(file)))
    return;
  const data = readJson(file);
  context = { ...data.context, ...context };
  for (const b of data.benchmarks) {
    if (b.run_type !== 'aggregate')
      continue;
    const base = b.run_name.split(/\/(min_time|iterations|repeats|real_time|manual_time)/)[0];
    const entry = into.get(base) ?? {};
    entry[b.aggregate_name] = { ms: b.real_time * toMs[b.time_unit], ...b };
    into.set(base, entry);
  }
};
for (const file of [...smoothFiles, 'meshes.json', 'curves.json', 'png.json', 'texture.json', 'frame.json', 'export.json'])
  load(file, rows);
load('meshes-keepheap.json', keptHeap);
// the peer's results, one file a size (or one for all)
const peerFiles = files.filter((f) => /^peers.*\.json$/.test(f)).map(readJson);
const peers = peerFiles.length ? { ...peerFiles[0], results: peerFiles.flatMap((p) => p.results) } : null;
const startup = existsSync(join(dir, 'startup.json')) && !failed.has('startup') ? readJson('startup.json') : null;
const pictures = existsSync(join(dir, 'pictures.json')) && !failed.has('pictures') ? readJson('pictures.json') : null;

const median = (name) => rows.get(name)?.median;
const ms = (name) => median(name)?.ms;
const fmtMs = (v) => (v === undefined || Number.isNaN(v) ? 'n/a' : v >= 100 ? v.toFixed(0) : v >= 10 ? v.toFixed(1) : v >= 1 ? v.toFixed(2) : v.toFixed(3)) + ' ms';
const fmt = (v, digits = 2) => (v === undefined || Number.isNaN(v) ? 'n/a' : v.toFixed(digits));
const mib = (kb) => (kb / 1024).toFixed(1) + ' MiB';

const table = [];
const verdicts = [];
const row = (measure, figure, beside = '', ratio = '', target = '', result = '') =>
  table.push([measure, figure, beside, ratio, target, result]);
const notMeasured = (stage) => `not measured: stage ${stage} failed twice (${failed.get(stage) || 'no message'})`;
// the rows of a stage that failed: they say so, and each counts as a failed target
const failedRows = (stage, ...measures) => {
  if (!failed.has(stage))
    return false;
  for (const measure of measures) {
    row(measure, notMeasured(stage), '', '', '', 'FAIL');
    verdicts.push(false);
  }
  return true;
};
const judge = (ok) => {
  if (ok === undefined)
    return 'n/a';
  verdicts.push(ok);
  return ok ? 'PASS' : 'MISS';
};

const sizes = ['90x18', '900x18', '9000x18', '9000x180'];
const perVertex = (name) => median(name)?.ns_per_vertex;
const mesh = (name) => `${fmtMs(ms(name))}, ${fmt(perVertex(name), 1)} ns/vertex`;

// knot builds, the smooth ones beside three.js, which ran right after them
for (const build of ['smooth', 'flat']) {
  for (const mode of ['Project', 'Transform']) {
    for (const size of sizes) {
      const name = `knot/${build}/${mode}/${size}`;
      if (build === 'smooth' && failedRows(`knot-smooth-${size}`, `knot ${build} ${mode} ${size}`))
        continue;
      if (!median(name))
        continue;
      if (build === 'smooth' && failedRows(`peers-${size}`, `knot ${build} ${mode} ${size} beside three.js`))
        continue;
      if (build === 'smooth' && peers) {
        const peer = peers.results.find((p) => p.name === `three/TubeGeometry/${size}`);
        const ratio = peer ? ms(name) / (peer.median_ns / 1e6) : undefined;
        row(`knot ${build} ${mode} ${size}`, mesh(name),
            peer ? `three.js TubeGeometry ${fmtMs(peer.median_ns / 1e6)}, ${fmt(peer.ns_per_vertex, 1)} ns/vertex` : '',
            ratio === undefined ? '' : fmt(ratio, 3), '≤ 0.2 of three.js', judge(ratio === undefined ? undefined : ratio <= 0.2));
        // a new knot for every build, as knot-export and other callers of the library make them,
        // beside three.js, which constructs a new TubeGeometry every time
        const fresh = `knot-new/${build}/${mode}/${size}`;
        if (median(fresh)) {
          const freshRatio = peer ? ms(fresh) / (peer.median_ns / 1e6) : undefined;
          row(`new knot ${build} ${mode} ${size} (constructed and destroyed each build)`, mesh(fresh),
              peer ? `three.js TubeGeometry ${fmtMs(peer.median_ns / 1e6)}` : '',
              freshRatio === undefined ? '' : fmt(freshRatio, 3), '≤ 0.2 of three.js',
              judge(freshRatio === undefined ? undefined : freshRatio <= 0.2));
        }
      } else {
        row(`knot ${build} ${mode} ${size}`, mesh(name));
      }
    }
    const small = perVertex(`knot/${build}/${mode}/90x18`);
    const large = perVertex(`knot/${build}/${mode}/9000x180`);
    const floorRatio = perVertex(`floor/${build}/9000x180`) / perVertex(`floor/${build}/90x18`);
    if (small && large)
      row(`knot ${build} ${mode}: ns/vertex 9000x180 ÷ 90x18`, `${fmt(large, 1)} ÷ ${fmt(small, 1)}`,
          `growth floor alone: ${fmt(perVertex(`floor/${build}/9000x180`), 1)} ÷ ${fmt(perVertex(`floor/${build}/90x18`), 1)} = ${fmt(floorRatio)}`,
          fmt(large / small), '≤ 1.3', judge(large / small <= 1.3));
    const keptSmall = keptHeap.get(`knot/${build}/${mode}/90x18`)?.median;
    const keptLarge = keptHeap.get(`knot/${build}/${mode}/9000x180`)?.median;
    if (keptSmall && keptLarge) {
      const fs = keptHeap.get(`floor/${build}/90x18`)?.median?.ns_per_vertex;
      const fl = keptHeap.get(`floor/${build}/9000x180`)?.median?.ns_per_vertex;
      row(`knot ${build} ${mode}, heap keeping released storage (GLIBC_TUNABLES): ns/vertex 9000x180 ÷ 90x18`, `${fmt(keptLarge.ns_per_vertex, 1)} ÷ ${fmt(keptSmall.ns_per_vertex, 1)}`,
          `growth floor alone: ${fmt(fl, 1)} ÷ ${fmt(fs, 1)} = ${fmt(fl / fs)}; page faults per 9000x180 build ${fmt(median(`knot/${build}/${mode}/9000x180`)?.page_faults, 0)} → ${fmt(keptLarge.page_faults, 0)}, per 90x18 build ${fmt(median(`knot/${build}/${mode}/90x18`)?.page_faults, 0)} → ${fmt(keptSmall.page_faults, 0)}`,
          fmt(keptLarge.ns_per_vertex / keptSmall.ns_per_vertex));
    }
  }
}
failedRows('meshes', 'knot flat builds, torus builds, growth floors');
failedRows('meshes-keepheap', 'knot builds with a heap keeping released storage');
const viewerKnot = ms('knot/flat/Project/90x18');
row('viewer\'s knot rebuild (flat Project 90x18)', fmtMs(viewerKnot), '', '', '< 0.15 ms',
    judge(viewerKnot === undefined ? undefined : viewerKnot < 0.15));

// the search for a tube passing through itself, beside the build it checks
const clearance = ms('clearance/flat/10-leaves/9000x180');
const checkedBuild = ms('knot/flat/Project/9000x180');
if (clearance !== undefined && checkedBuild !== undefined)
  row('path clearance of the 10-leaf knot 9000x180 (does the tube pass through itself)', fmtMs(clearance),
      `the flat build 9000x180 ${fmtMs(checkedBuild)}; the whole soundness check, clearance included, ${fmtMs(ms('soundness/flat/10-leaves/9000x180'))}`,
      fmt(clearance / checkedBuild, 3), '≤ 0.25 of the build', judge(clearance / checkedBuild <= 0.25));

for (const build of ['smooth', 'flat'])
  for (const size of sizes)
    if (median(`torus/${build}/${size}`))
      row(`torus ${build} ${size}`, mesh(`torus/${build}/${size}`));
for (const build of ['smooth', 'flat'])
  for (const size of sizes)
    if (median(`floor/${build}/${size}`))
      row(`growth floor ${build} ${size} (the arrays' push_back alone)`, mesh(`floor/${build}/${size}`));

// a tube along a curve file of 100,000 points beside the same tube from the formula of T(2, 3)
failedRows('curves', 'tube along a 100,000-point curve file');
for (const build of ['smooth', 'flat'])
  for (const mode of ['Project', 'Transform']) {
    const file = ms(`curve/file/${build}/${mode}/9000x18`);
    const formula = ms(`curve/analytic/${build}/${mode}/9000x18`);
    if (file === undefined || formula === undefined)
      continue;
    row(`curve file of 100,000 points read, splined, built ${build} ${mode} 9000x18`, fmtMs(file),
        `T(2, 3) from its formula ${fmtMs(formula)}; the file's reading alone ${fmtMs(ms('curve/parts/read-100000-points'))}, ` +
        `the spline and its 9000 samples ${fmtMs(ms('curve/parts/spline-sample-9000'))}`,
        fmt(file / formula, 3), '≤ 2 of the formula', judge(file / formula <= 2));
  }

// Png
failedRows('png', 'Png::read grid4096x512.png');
const read = median('png/read');
const bare = median('png/lodepng_decode_memory');
if (read && bare) {
  const ratio = read.ms / bare.ms;
  row('Png::read grid4096x512.png', fmtMs(read.ms), `bare LodePNG decode from memory ${fmtMs(bare.ms)}`, fmt(ratio, 3),
      '≤ 1.10', judge(ratio <= 1.10));
  const extra = read.alloc_bytes - bare.alloc_bytes;
  const allowed = read.file_bytes + read.pixel_bytes;
  row('Png::read bytes allocated beyond the bare decode', `${(extra / 1e6).toFixed(3)} MB`,
      `file ${(read.file_bytes / 1e6).toFixed(3)} MB + pixels ${(read.pixel_bytes / 1e6).toFixed(3)} MB`,
      fmt(extra / allowed, 3), 'no second copy: ≤ file + pixels + 64 KiB', judge(extra <= allowed + 65536));
  row('Png::read page faults per read', fmt(read.page_faults, 0), `bare decode ${fmt(bare.page_faults, 0)}`);
}
const spng = median('png/spng_decode_memory');
if (spng && bare)
  row('libspng decode from memory', fmtMs(spng.ms), `bare LodePNG ${fmtMs(bare.ms)}`, fmt(spng.ms / bare.ms, 3));
if (median('png/save'))
  row('Png::save 4096x512 RGBA', fmtMs(ms('png/save')));

// texture
failedRows('texture', 'loadTexture (hidden GL window)');
const whole = ms('texture/loadTexture');
const parts = ['texture/part/png_read', 'texture/part/glTexImage2D', 'texture/part/gluBuild2DMipmaps'].map(ms);
if (whole !== undefined && parts.every((p) => p !== undefined)) {
  const sum = parts.reduce((a, b) => a + b, 0);
  row('loadTexture (hidden GL window)', fmtMs(whole),
      `parts ${fmtMs(sum)} = read ${fmtMs(parts[0])} + glTexImage2D ${fmtMs(parts[1])} + gluBuild2DMipmaps ${fmtMs(parts[2])}`,
      fmt(whole / sum, 3), '≤ 1.10', judge(whole / sum <= 1.10));
}

// frames
failedRows('frame', 'frame, default scene 800x800', 'frame, drawMode 1 800x800');
for (const [name, label] of [['frame/default', 'frame, default scene'], ['frame/drawMode1', 'frame, drawMode 1']]) {
  const entry = rows.get(name);
  if (!entry)
    continue;
  const partsText = ['knot_pass', 'torus', 'overlay'].map((p) => `${p} ${fmtMs(ms(`${name}/part/${p}`))}`).join(', ');
  row(`${label} 800x800`, `median ${fmtMs(entry.median.ms)}, p99 ${fmtMs(entry.p99?.ms)}`, `passes alone: ${partsText}`,
      '', 'p99 < 16 ms', judge(entry.p99 ? entry.p99.ms < 16 : undefined));
}

// the largest mesh the shape keys reach: the key's rebuild, then a frame of it in each draw mode
failedRows('frame', 'largest mesh a key reaches');
for (const kind of ['knot', 'torus-knot']) {
  const rebuild = rows.get(`largest/rebuild/${kind}`);
  if (rebuild)
    row(`key rebuild of the largest ${kind} a key reaches (${rebuild.median.vertices} vertices)`,
        `median ${fmtMs(rebuild.median.ms)}, p99 ${fmtMs(rebuild.p99?.ms)}`, '', '', 'p99 < 10 ms',
        judge(rebuild.p99 ? rebuild.p99.ms < 10 : undefined));
  for (const mode of [0, 1, 2]) {
    const entry = rows.get(`largest/frame/${kind}/drawMode${mode}`);
    if (!entry)
      continue;
    row(`frame of the largest ${kind}, drawMode ${mode} 800x800`, `median ${fmtMs(entry.median.ms)}, p99 ${fmtMs(entry.p99?.ms)}`,
        '', '', 'p99 < 33 ms', judge(entry.p99 ? entry.p99.ms < 33 : undefined));
  }
}

// export of the 9000 x 180 knot, each format beside its limit, in the order they ran
failedRows('export', 'export of the 9000x180 knot');
const arrayBytes = median('export/arrays')?.array_bytes;
const buildOnly = ms('export/build_only');
const buildGather = ms('export/build_gather');
for (const [name, entry] of rows) {
  const format = /^export\/([^/]+)$/.exec(name)?.[1];
  const limit = median(`${name}/limit`);
  if (!format || !limit || format === 'arrays' || format === 'build_only' || format === 'build_gather')
    continue;
  const own = entry.median;
  const recipe = ['the same number of bytes written', 'the same numbers through std::to_chars, written',
                  'the same bytes as base64, written', 'the same numbers through std::to_chars, deflated by zlib, written'];
  const ratio = own.ms / limit.ms;
  row(`export ${format} 9000x180 (${(own.file_bytes / 1e6).toFixed(0)} MB, to a file)`, fmtMs(own.ms),
      `limit: ${recipe[own.limit_kind] ?? 'unknown'} ` +
      `(${(limit.file_bytes / 1e6).toFixed(0)} MB) ${fmtMs(limit.ms)}; the build alone ${fmtMs(buildOnly)}` +
      (own.limit_kind > 0 ? `, with the closed mesh's lists gathered ${fmtMs(buildGather)}` : ''),
      fmt(ratio, 3), '≤ 1.3 of its limit', judge(ratio <= 1.3));
  if (arrayBytes) {
    const peak = own.peak_kb * 1024;
    row(`export ${format} peak resident memory`, mib(own.peak_kb), `the knot's arrays ${mib(arrayBytes / 1024)}; ` +
        `limit's peak ${mib(limit.peak_kb)}, the build alone ${mib(median('export/build_only')?.peak_kb)}`,
        fmt(peak / arrayBytes), '≤ 1.3 of the arrays', judge(peak / arrayBytes <= 1.3));
  }
}

// knot-render's pictures: whole processes, so the context, texture, mesh and file are in every figure
failedRows('pictures', 'knot-render still 1920x1080', 'knot-render turntable 36 x 640x640, per frame');
if (pictures) {
  const p = pictures;
  const stillRatio = p.still_ms / p.still_plain_ms;
  row('knot-render still 1920x1080, textured, 4 samples (process)', fmtMs(p.still_ms),
      `the same at --samples 1 ${fmtMs(p.still_plain_ms)}`, fmt(stillRatio, 3), '≤ 2 of one sample',
      judge(stillRatio <= 2));
  const perFrame = p.turntable_ms / p.frames;
  const frameRatio = perFrame / p.still_640_ms;
  row(`knot-render turntable ${p.frames} x 640x640 to WebP, 4 samples, per frame`, fmtMs(perFrame),
      `one 640x640 still (PNG, 4 samples, process) ${fmtMs(p.still_640_ms)}; the turntable at --samples 1 ` +
      `${fmtMs(p.turntable_plain_ms / p.frames)} a frame; the whole turntable ${fmtMs(p.turntable_ms)}`,
      fmt(frameRatio, 3), '≤ 1.5 of one still', judge(frameRatio <= 1.5));
  row('knot-render turntable WebP size (lossless)', `${(p.webp_bytes / 1e6).toFixed(2)} MB`,
      `at --samples 1 ${(p.webp_plain_bytes / 1e6).toFixed(2)} MB`);
}

// start-up and memory
failedRows('startup', 'start-up to first frame', 'viewer start-up stages', 'peak resident memory at first frame (VmHWM)');
if (startup) {
  const v = startup.viewer;
  const b = startup.bare;
  const scene = startup.scene;
  row('start-up to first resize report', fmtMs(v.resize_ms),
      `bare-scene ${fmtMs(scene?.resize_ms)}, bare freeglut window ${fmtMs(b.resize_ms)}`);
  if (scene)
    row('start-up to first frame', fmtMs(v.frame_ms),
        `bare-scene (same window, texture upload and first frame straight on the libraries) ${fmtMs(scene.frame_ms)}; ` +
        `bare freeglut window alone ${fmtMs(b.frame_ms)}`,
        fmt(v.frame_ms / scene.frame_ms, 3), '≤ 1.10 of bare-scene', judge(v.frame_ms / scene.frame_ms <= 1.10));
  if (startup.stages) {
    const s = startup.stages;
    row('viewer start-up stages', `window ${fmtMs(s.glut_ms)}, texture ${fmtMs(s.texture_ms)}, first drawScene ${fmtMs(s.first_draw_ms)}, swap ${fmtMs(s.swap_ms)}`,
        `frame alone, warm: ${fmtMs(ms('frame/default'))}`);
  }
  const hwmBeside = scene ? scene.vmhwm_kb : b.vmhwm_kb;
  row('peak resident memory at first frame (VmHWM)', mib(v.vmhwm_kb),
      `${scene ? `bare-scene ${mib(scene.vmhwm_kb)}, ` : ''}bare freeglut window ${mib(b.vmhwm_kb)}`,
      fmt(v.vmhwm_kb / hwmBeside), 'reported beside', 'reported');
  if (startup.stages?.rss_after_texture_kb) {
    const s = startup.stages;
    // GL's own copy: level 0 and its mipmaps, 4 bytes a texel, a third more for the chain
    const glCopyKb = (4096 * 512 * 4 * 4) / 3 / 1024;
    row('resident memory that loadTexture leaves', mib(s.rss_after_texture_kb - s.rss_before_texture_kb),
        `GL's texture with mipmaps ${mib(glCopyKb)}; peak during the load +${mib(s.hwm_after_texture_kb - s.rss_before_texture_kb)}, ` +
        `first frame's peak ${mib(s.hwm_first_frame_kb)}`);
  }
  row('resident memory at first frame (VmRSS)', mib(v.vmrss_kb),
      `${scene ? `bare-scene ${mib(scene.vmrss_kb)}, ` : ''}bare freeglut window ${mib(b.vmrss_kb)}`);
}

// the browser build: wasm under node beside the same C entry native on one core, and the page's bytes
failedRows('web-builds', 'wasm knot builds beside native', "the page's files");
const web = existsSync(join(dir, 'web-builds.json')) && !failed.has('web-builds') ? readJson('web-builds.json') : null;
if (web) {
  for (const [name, label] of [['default', 'the default knot'], ['9000x180-smooth', 'a 9000 x 180 smooth knot']]) {
    const ratio = web.wasm_ms[name] / web.native_ms[name];
    row(`wasm build of ${label} (node ${web.node})`, fmtMs(web.wasm_ms[name]),
        `the same entry native, one core ${fmtMs(web.native_ms[name])}`, fmt(ratio, 3), '≤ 1.5 of native',
        judge(ratio <= 1.5));
  }
  const bytes = Object.values(web.files).reduce((a, b) => a + b, 0);
  row("the page's files (wasm, scripts, texture)", `${(bytes / 1e6).toFixed(3)} MB`,
      `knot.wasm ${(web.files['knot.wasm'] / 1e6).toFixed(3)} MB, texture ${(web.files['grid4096x512.png'] / 1e6).toFixed(3)} MB`,
      '', '< 1 MB', judge(bytes < 1e6));
}

failedRows('web-page', "the page's first frame, fresh and warm", "a frame of the page's default scene");
const pageTimes = existsSync(join(dir, 'web-page.json')) && !failed.has('web-page') ? readJson('web-page.json') : null;
if (pageTimes) {
  // from the page's navigation by its own clock; beside, what the driver sees from asking for a tab
  row("the page's first frame in a fresh headless chromium", fmtMs(pageTimes.fresh_ms),
      `the browser's own start ${fmtMs(pageTimes.browser_start_ms)}; from asking for the tab ${fmtMs(pageTimes.fresh_seen_ms)}`,
      '', '≤ 1.0 s', judge(pageTimes.fresh_ms <= 1000));
  row("the page's first frame in a warm chromium", fmtMs(pageTimes.warm_ms),
      `from asking for the tab ${fmtMs(pageTimes.warm_seen_ms)}`, '', '≤ 150 ms', judge(pageTimes.warm_ms <= 150));
  row("a frame of the page's default scene (software WebGL, drawn and finished)",
      `median ${fmtMs(pageTimes.frame_median_ms)}, p99 ${fmtMs(pageTimes.frame_p99_ms)}`, '', '', 'p99 < 16 ms',
      judge(pageTimes.frame_p99_ms < 16));
}

const header = ['Measure', 'Median', 'Beside (same run)', 'Ratio', 'Target', 'Result'];
const line = (cells) => `| ${cells.join(' | ')} |`;
console.log(line(header));
console.log(line(header.map(() => '---')));
for (const r of table)
  console.log(line(r));
console.log('');
const cpu = context.host_name ? `${context.num_cpus} CPUs at ${context.mhz_per_cpu} MHz` : '';
console.log(`Machine: ${cpu}${context.gl_renderer ? `; ${context.gl_renderer}; GL ${context.gl_version}` : ''}` +
            `${peers ? `; node ${peers.node}, three.js r${peers.three}` : ''}`);
console.log(`Targets: ${verdicts.filter(Boolean).length} of ${verdicts.length} checks PASS`);
if (failed.size)
  console.log(`Stages that failed twice: ${[...failed.keys()].join(', ')}`);
