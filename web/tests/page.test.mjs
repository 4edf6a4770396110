// The page in a real browser (Debian's chromium, software WebGL 2): it starts with
// WebGL 2 and a console free of errors and warnings; its first frame is knot-render's
// picture of the same state outside the text rows; the mouse and the keys change what
// they change on the desktop; every control changes the counts the overlay shows; an
// address restores its view and a bad one is shown; curve files, good and bad; the
// files it downloads pass their readers. KNOT_SITE is the built site, KNOT_BUILD the
// native build (knot-render), KNOT_PEERS the folder of the glTF validator.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, waitForFrames } from './browser.mjs';
import { countPixels, decodePng, differingPixels } from './png-pixels.mjs';
import { startServer } from './static-server.mjs';

const site = process.env.KNOT_SITE;
const build = process.env.KNOT_BUILD;
const peers = process.env.KNOT_PEERS;
// a file path, not the URL's: a checkout's path may hold spaces
const fixtures = fileURLToPath(new URL('../../tests/fixtures/', import.meta.url));
const textRows = 8 * 13 + 4;  // the overlay's eight lines at the top; the hint in the last 15 rows

let browser, server, scratch;
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'knot-web-test-'));
  server = await startServer(site);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function open(query = '') {
  const opened = await openPage(browser.browser, server.url + query);
  await waitForFrames(opened.page, 1);
  return opened;
}

async function close({ page, complaints }) {
  await page.close();
  assert.deepEqual(complaints, [], 'the console stays free of errors and warnings');
}

// The canvas as the next frame draws it.
async function picture(page) {
  const url = await page.evaluate(() => {
    window.knotPage.drawFrame();
    return document.getElementById('scene').toDataURL('image/png');
  });
  return decodePng(Buffer.from(url.split(',')[1], 'base64'));
}

const overlay = (page) => page.$eval('#values', (e) => e.textContent.split('\n'));
const message = (page) => page.$eval('#message', (e) => (e.hidden ? '' : e.textContent));
const waitForOverlay = (page, before) => page.waitForFunction(
  (old) => document.getElementById('values').textContent !== old, { timeout: 10000 }, before.join('\n'));

const orange = (r, g, b) => r > 200 && g > 90 && g < 170 && b < 60;
const red = (r, g, b) => r > 180 && g < 60 && b < 60;

function knotRender(args) {
  const out = join(scratch, 'reference.png');
  // the viewer's own picture: one sample a pixel and its camera, not a still's smoothing and framing
  const command = [join(build, 'knot-render'), '--size', '800x800', '--samples', '1', '--distance', '5', ...args,
    '-o', out];
  // knot-render needs an X display; scripts/test runs the tiers under xvfb-run
  if (process.env.DISPLAY)
    execFileSync(command[0], command.slice(1));
  else
    execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', ...command]);
  return decodePng(readFileSync(out));
}

describe('the first frame', () => {
  it('has WebGL 2, a clean console and the overlay of the default knot', async () => {
    const opened = await open();
    const { page } = opened;
    assert.equal(await page.evaluate(() => Boolean(document.createElement('canvas').getContext('webgl2'))), true);
    assert.deepEqual(await overlay(page), ['Major Radius: 1.000', 'Minor Radius: 0.500', 'Tube Radius: 0.200',
      'N Count: 3', 'Sector Count: 90', 'Side Count: 18', 'Vertex Count: 6480', 'Index Count: 9720']);
    assert.equal(await page.$eval('#hint', (e) => e.textContent), 'Press N to change the number of leaves');
    await close(opened);
  });

  it('starts as well from a host that gives the wasm another type', async () => {
    // streaming compilation refuses a wasm served as plain bytes; the page compiles it from them
    const plainHost = await startServer(site, { '.wasm': 'application/octet-stream' });
    try {
      const opened = await openPage(browser.browser, plainHost.url);
      await waitForFrames(opened.page, 1);
      assert.equal((await overlay(opened.page))[6], 'Vertex Count: 6480');
      await close(opened);
    } finally {
      await plainHost.close();
    }
  });

  const views = [
    ['', []],
    ['?yaw=30&pitch=-20', ['--yaw', '30', '--pitch', '-20']],
    ['?shape=torus-knot&p=3&q=5', ['--shape', 'torus-knot', '--p', '3', '--q', '5']],
    ['?path=1&torus=0', ['--path', '--no-torus']],
  ];
  for (const [query, args] of views)
    it(`is knot-render's picture outside the text rows: ${query || 'default'}`, async () => {
      const opened = await open(query);
      const shown = await picture(opened.page);
      const reference = knotRender(args);
      const differing = differingPixels(shown, reference, { top: textRows, bottom: 800 - 15 });
      console.log(`first frame ${query || 'default'}: ${differing} pixels differ from knot-render's`);
      // SwiftShader and llvmpipe rasterise lines and edges a pixel apart here and there
      assert.ok(differing < 2500, `${differing} of ${800 * (800 - textRows - 15)} pixels differ`);
      await close(opened);
    });
});

describe('mouse and keys', () => {
  it('a drag orbits 1 degree a pixel and a right drag zooms', async () => {
    const opened = await open();
    const { page } = opened;
    const box = await (await page.$('#scene')).boundingBox();
    const first = await picture(page);
    await page.mouse.move(box.x + 400, box.y + 400);
    await page.mouse.down();
    await page.mouse.move(box.x + 440, box.y + 390, { steps: 4 });
    await page.mouse.up();
    assert.deepEqual(await page.evaluate(() => [knotPage.view.yaw, knotPage.view.pitch]), [40, -10]);
    assert.match(await page.evaluate(() => location.search), /yaw=40&pitch=-10/);
    assert.ok(differingPixels(first, await picture(page)) > 10000, 'the knot turned');
    await page.mouse.down({ button: 'right' });
    await page.mouse.move(box.x + 440, box.y + 400, { steps: 2 });
    await page.mouse.up({ button: 'right' });
    assert.equal(await page.evaluate(() => knotPage.view.distance), 3);
    await close(opened);
  });

  it('N, D, P, T and space each change what they change on the desktop', async () => {
    const opened = await open();
    const { page } = opened;
    await page.focus('#view');
    const start = await picture(page);
    assert.ok(countPixels(start, red) > 50, 'the ring markers show');

    for (const [wanted, leaves] of [['N Count: 4', 4], ['N Count: 5', 5]]) {
      const before = await overlay(page);
      await page.keyboard.press('n');
      await waitForOverlay(page, before);
      assert.equal((await overlay(page))[3], wanted);
      assert.equal(await page.evaluate(() => knotPage.record.leaves), leaves);
    }
    await page.goto(server.url + '?leaves=10');
    await waitForFrames(page, 1);
    await page.focus('#view');
    await page.keyboard.press('N');
    assert.equal((await overlay(page))[3], 'N Count: 2', 'N wraps from 10 to 2');

    await page.goto(server.url);
    await waitForFrames(page, 1);
    await page.focus('#view');
    const drawModes = [];
    for (let k = 0; k < 3; ++k) {
      await page.keyboard.press('d');
      drawModes.push(await page.evaluate(() => knotPage.view.drawMode));
    }
    assert.deepEqual(drawModes, [1, 2, 0]);
    await page.keyboard.press('d');
    const outlines = await picture(page);
    assert.ok(differingPixels(start, outlines) > 20000, 'outlines differ from the filled knot');
    await page.keyboard.press('d');
    await page.keyboard.press('d');

    await page.keyboard.press('p');
    const path = await picture(page);
    assert.ok(countPixels(path, orange) > 1000, 'the orange path shows');
    assert.equal(countPixels(path, red), 0, 'no markers on the path');
    await page.keyboard.press('p');

    await page.keyboard.press('t');
    const noTorus = await picture(page);
    // the torus's grey shows in the corners of its ring beyond the knot
    const grey = (r, g, b) => r > 30 && r < 200 && Math.abs(r - g) < 4 && Math.abs(g - b) < 4;
    assert.ok(countPixels(start, grey) - countPixels(noTorus, grey) > 20000, 'the torus is gone');
    await page.keyboard.press('t');

    await page.keyboard.press(' ');
    await page.waitForFunction(() => knotPage.renderer.texture !== null, { timeout: 10000 });
    const textured = await picture(page);
    assert.ok(differingPixels(start, textured, { top: textRows }) > 5000, 'the grid lies on the knot');
    assert.match(await page.evaluate(() => location.search), /texture=1/);
    await close(opened);
  });
});

// The desktop viewer's new keys on the page: each from a start address, the overlay's line or the
// in-use line it must change, and what that line reads after it (the steps are the C++ keys').
const inUse = (page) => page.$eval('#in-use', (e) => (e.hidden ? [] : e.textContent.split('\n')));
const shapeKeys = [
  ['K', '', 'k', inUse, 0, 'Shape: torus knot T(2, 3)'],
  ['K to the knot without a curve', '?shape=torus-knot', 'k', overlay, 3, 'N Count: 3'],
  ['N steps the torus knots', '?shape=torus-knot&p=3&q=5', 'n', inUse, 0, 'Shape: torus knot T(2, 7)'],
  ['] more sides', '', ']', overlay, 5, 'Side Count: 19'],
  ['] stops at the most', '?sides=24', ']', overlay, 5, 'Side Count: 24'],
  ['[ fewer sides', '?sides=3', '[', overlay, 5, 'Side Count: 3'],
  ['. more sectors by 18', '', '.', overlay, 4, 'Sector Count: 108'],
  [', to the step below an odd count', '?sectors=100', ',', overlay, 4, 'Sector Count: 90'],
  ['+ a thicker tube', '', 'Equal', overlay, 2, 'Tube Radius: 0.210'],
  ['- a thinner tube', '?tube=0.01', 'Minus', overlay, 2, 'Tube Radius: 0.010'],
  ['S smooth', '', 's', inUse, 1, 'Shading: smooth'],
  ['M transform', '?shape=torus-knot', 'm', inUse, 2, 'Tube Mode: Transform'],
];

describe('the viewer\'s shape keys', () => {
  it('the plain trefoil has no lines of what is in use; any other shape has them, and the H hint', async () => {
    const opened = await open();
    assert.deepEqual(await inUse(opened.page), []);
    await opened.page.goto(server.url + '?shape=torus-knot&p=3&q=5&draw=point');
    await waitForFrames(opened.page, 1);
    assert.deepEqual(await inUse(opened.page),
      ['Shape: torus knot T(3, 5)', 'Shading: flat', 'Tube Mode: Project', 'Draw Mode: points']);
    assert.equal(await opened.page.$eval('#hint', (e) => e.textContent), 'Press H for the keys');
    await close(opened);
  });

  for (const [name, query, key, lines, line, wanted] of shapeKeys)
    it(name, async () => {
      const opened = await open(query);
      const { page } = opened;
      await page.focus('#view');
      await page.keyboard.press(key);
      assert.equal((await lines(page))[line], wanted);
      await close(opened);
    });

  it('H shows the help, R resets the camera, the wheel zooms, C shows the commands that make it again', async () => {
    const opened = await open('?shape=torus-knot&p=3&q=5&yaw=30&pitch=-20&distance=8');
    const { page } = opened;
    await page.focus('#view');
    const helpShown = () => page.$eval('#help', (e) => !e.hidden);
    await page.keyboard.press('h');
    assert.equal(await helpShown(), true);
    // the viewer's help, line for line, but where the page downloads or is given a dropped file,
    // and without the Escape that a page cannot quit with
    const pageWords = {
      K: 'next shape: knot, torus knot, curve (a dropped file)',
      I: 'download the picture as PNG',
      E: 'download the mesh as 3MF and glb',
      C: 'show the knot-export and knot-render commands',
    };
    const viewerHelp = execFileSync(process.env.KNOT_NATIVE_HELP).toString().trimEnd().split('\n');
    const expected = viewerHelp.filter((line) => !line.startsWith('  Escape')).map((line) => {
      const key = line.slice(2, 13).trim();
      return key in pageWords ? line.slice(0, 13) + pageWords[key] : line;
    });
    assert.deepEqual((await page.$eval('#help', (e) => e.textContent)).split('\n'), expected);
    assert.ok(expected.includes('  , .        fewer or more sectors (18 to 216, by 18)'));
    await page.keyboard.press('F1');
    assert.equal(await helpShown(), false);

    const box = await (await page.$('#scene')).boundingBox();
    await page.mouse.move(box.x + 400, box.y + 400);
    await page.mouse.wheel({ deltaY: -100 });
    assert.equal(await page.evaluate(() => knotPage.view.distance), 7.5);
    await page.keyboard.press('c');
    const commands = (await page.$eval('#commands', (e) => e.textContent)).split('\n');
    assert.deepEqual(commands, [
      'knot-export --shape torus-knot --p 3 --q 5 --major 1 --minor 0.4 --tube 0.15 --sectors 180 --sides 18 --flat ' +
        '--tube-mode project -o knot.3mf',
      'knot-render --size 800x800 --shape torus-knot --p 3 --q 5 --major 1 --minor 0.4 --tube 0.15 --sectors 180 ' +
        '--sides 18 --flat --tube-mode project --draw fill --yaw 30 --pitch -20 --distance 7.5 -o knot.png',
    ]);
    // the printed knot-export line writes the mesh the page downloads: the same facets, their
    // numbers within the two C libraries' sinf and cosf
    const out = join(scratch, 'from-command.stl');
    execFileSync(join(build, 'knot-export'), [...commands[0].split(' ').slice(1, -2), '-o', out]);
    const exported = readFileSync(out);
    const downloaded = Buffer.from(await page.evaluate(() => Array.from(knotPage.knotShape.write('stl').bytes)));
    assert.equal(downloaded.length, exported.length);
    assert.equal(downloaded.readUInt32LE(80), exported.readUInt32LE(80), 'the facet count');
    let largest = 0;
    for (let at = 84; at + 50 <= exported.length; at += 50)
      for (let k = 0; k < 12; ++k)
        largest = Math.max(largest, Math.abs(exported.readFloatLE(at + 4 * k) - downloaded.readFloatLE(at + 4 * k)));
    assert.ok(largest < 1e-5, `the numbers differ by up to ${largest}`);

    await page.keyboard.press('r');
    assert.deepEqual(await page.evaluate(() => [knotPage.view.yaw, knotPage.view.pitch, knotPage.view.distance]),
      [0, 0, 5]);
    await close(opened);
  });
});

describe('the controls', () => {
  // each changes the counts the overlay shows (or the value line it is named in);
  // p and q change the curve, not the counts, so their row names no line: the picture changes
  const table = [
    ['knot', 'leaves', '4', 'N Count: 4'],
    ['knot', 'sectors', '120', 'Vertex Count: 8640'],
    ['knot', 'sides', '12', 'Vertex Count: 5760'],  // 120 sectors by 12 sides, 4 vertices a quad
    ['knot', 'smooth', true, 'Vertex Count: 1573'],  // (120 + 1) by (12 + 1) ring points
    ['knot', 'major', '1.2', 'Major Radius: 1.200'],
    ['knot', 'minor', '0.4', 'Minor Radius: 0.400'],
    ['knot', 'tube', '0.1', 'Tube Radius: 0.100'],
    ['torus-knot', 'q', '5', null],
    ['torus-knot', 'p', '3', null],
    ['torus-knot', 'sectors', '60', 'Vertex Count: 4320'],
    ['torus', 'sectors', '30', 'Sector Count: 30'],
    ['torus', 'sides', '9', 'Side Count: 9'],
  ];
  it('every shape value applies at once and shows in the overlay and the address', async () => {
    const opened = await open();
    const { page } = opened;
    for (const [kind, field, value, line] of table) {
      await page.select('select[name=kind]', kind);
      await page.waitForFunction((k) => knotPage.record.kind === k, {}, kind);
      const before = await overlay(page);
      const beforePicture = line ? null : await picture(page);
      if (value === true)
        await page.click(`input[name=${field}]`);
      else
        await page.$eval(`input[name=${field}]`, (input, v) => {
          input.value = v;
          input.dispatchEvent(new Event('input', { bubbles: true }));
        }, value);
      const lines = await overlay(page);
      if (line) {
        assert.notDeepEqual(lines, before, `${kind} ${field}`);
        assert.ok(lines.includes(line), `${kind} ${field}=${value}: ${lines.join(' | ')}`);
      } else {
        assert.equal(await message(page), '', `${kind} ${field}=${value}`);
        assert.ok(differingPixels(beforePicture, await picture(page)) > 5000, `${kind} ${field}: the curve changes`);
      }
      assert.match(await page.evaluate(() => location.search), new RegExp(`${field}=`));
    }
    // the tube mode and the up axis change the mesh, not its counts
    await page.select('select[name=kind]', 'knot');
    const before = await picture(page);
    await page.select('select[name=up]', '1');
    assert.ok(differingPixels(before, await picture(page)) > 10000, 'the up axis turns the knot');
    await page.select('select[name=tubeMode]', '1');
    assert.match(await page.evaluate(() => location.search), /tubeMode=transform/);
    await close(opened);
  });
});

describe('the address', () => {
  it('restores the shape and the view it holds', async () => {
    const opened = await open('?shape=torus-knot&p=3&q=5&tube=0.1&sides=10&yaw=30&draw=line&torus=0');
    const { page } = opened;
    assert.deepEqual(await overlay(page), ['Tube Radius: 0.100', 'Sector Count: 180', 'Side Count: 10',
      'Vertex Count: 7200', 'Index Count: 10800']);
    assert.deepEqual(await page.evaluate(() => [knotPage.view.yaw, knotPage.view.drawMode, knotPage.view.showTorus]),
      [30, 1, false]);
    assert.equal(await page.$eval('input[name=p]', (e) => e.value), '3');
    await close(opened);
  });

  it('names a value it cannot use, and still draws the rest', async () => {
    const opened = await open('?tube=thick&leaves=2.5&colour=red&shape=knot');
    const { page } = opened;
    const text = await message(page);
    for (const fault of ['tube=thick is not a number', 'leaves=2.5 is not a whole number', 'colour is not a value'])
      assert.ok(text.includes(fault), text);
    assert.equal((await overlay(page))[2], 'Tube Radius: 0.200');
    assert.ok(countPixels(await picture(page), red) > 50, 'the knot is drawn');
    await close(opened);

    const unknown = await open('?shape=klein-bottle');
    assert.match(await message(unknown.page), /shape=klein-bottle is not a shape/);
    await close(unknown);

    // hundreds of faults (as many as the test server takes in one request line): the first few,
    // and a count of the rest
    const many = await open('?' + Array.from({ length: 600 }, (_, k) => `junk${k}=1`).join('&'));
    const lines = (await message(many.page)).split('\n');
    assert.equal(lines.length, 6, lines.slice(0, 8).join('\n'));
    assert.equal(lines[0], 'address: junk0 is not a value of the knot or of the view');
    assert.equal(lines[5], 'address: and 595 more');
    await close(many);
  });

  it('shows a (p, q) that is no single curve', async () => {
    const opened = await open('?shape=torus-knot&p=2&q=4');
    assert.match(await message(opened.page), /coprime|single/);
    await close(opened);
  });
});

describe('curve files', () => {
  const good = readFileSync(join(fixtures, 'curve-wavy-ring.txt'), 'utf8');
  const drop = (page, text, name) => page.evaluate((content, fileName) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([content], fileName, { type: 'text/plain' }));
    document.getElementById('view').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, text, name);

  it('a dropped file is swept, and a bad one is shown as FILE:LINE: reason', async () => {
    const opened = await open();
    const { page } = opened;
    let before = await overlay(page);
    await drop(page, good, 'ring.txt');
    await waitForOverlay(page, before);
    assert.deepEqual(await overlay(page), ['Tube Radius: 0.150', 'Sector Count: 180', 'Side Count: 18',
      'Vertex Count: 12960', 'Index Count: 19440']);
    assert.match(await page.evaluate(() => location.search), /shape=curve/);

    await drop(page, '0 0 0\n1 0 0\n1 1 0\n0 1 x\n', 'bad.txt');
    await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 });
    assert.equal(await message(page), "bad.txt:4: 'x' is not a number");
    await close(opened);
  });

  it('a file chosen with the file input is swept', async () => {
    const opened = await open('?shape=curve');
    const { page } = opened;
    assert.match(await message(page), /drop a curve file/);
    const before = await overlay(page);
    await (await page.$('input[name=curve]')).uploadFile(join(fixtures, 'curve-wavy-ring.txt'));
    await waitForOverlay(page, before);
    assert.equal((await overlay(page))[3], 'Vertex Count: 12960');
    assert.equal(await message(page), '');
    await close(opened);
  });
});

describe('downloads', () => {
  const fileOf = (page, format) => page.evaluate((f) => {
    const shape = knotPage.record.kind === 'torus' ? knotPage.torusShape : knotPage.knotShape;
    const file = shape.write(f);
    return file.error ?? Array.from(file.bytes);
  }, format);

  it('the glb passes the Khronos validator, the STL and the 3MF are one manifold part each', async () => {
    const opened = await open('?shape=torus-knot&p=3&q=5');
    const { page } = opened;
    const glb = join(scratch, 'knot.glb');
    writeFileSync(glb, Buffer.from(await fileOf(page, 'glb')));
    const report = JSON.parse(execFileSync('node', [join(peers, 'validate-gltf.mjs'), glb]));
    assert.equal(report.issues.numErrors, 0, JSON.stringify(report.issues.messages));
    assert.equal(report.issues.numWarnings, 0, JSON.stringify(report.issues.messages));

    for (const format of ['stl', '3mf']) {
      const file = join(scratch, `knot.${format}`);
      writeFileSync(file, Buffer.from(await fileOf(page, format)));
      const info = execFileSync('prusa-slicer', ['--info', file], { encoding: 'utf8' });
      assert.match(info, /number_of_parts\s*=\s*1/, `${format}: ${info}`);
      assert.match(info, /manifold\s*=\s*yes/, `${format}: ${info}`);
      // the same triangles as the STL (its header and count are 84 bytes, 50 a triangle)
      assert.match(info, new RegExp(`number_of_facets\\s*=\\s*${(statSync(join(scratch, 'knot.stl')).size - 84) / 50}\\b`),
        `${format}: ${info}`);
    }
    await close(opened);
  });

  it('the buttons give files, and a folded tube gives a message instead', async () => {
    const opened = await open();
    const { page } = opened;
    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: scratch, eventsEnabled: true });
    const downloaded = async (button) => {
      const done = new Promise((resolve) => client.on('Browser.downloadProgress', (e) => e.state === 'completed' && resolve()));
      await page.click(button);
      await done;
    };
    await downloaded('button[data-download=png]');
    const png = decodePng(readFileSync(join(scratch, 'knot.png')));
    assert.deepEqual([png.width, png.height], [800, 800]);
    assert.ok(countPixels(png, red) > 50);
    await downloaded('button[data-download="3mf"]');
    const archive = readFileSync(join(scratch, 'knot.3mf'));
    assert.equal(archive.readUInt32LE(0), 0x04034b50, 'a ZIP local header first');
    assert.equal(archive.readUInt16LE(8), 0, 'its entries stored');

    await page.goto(server.url + '?tube=0.9');
    await waitForFrames(page, 1);
    for (const format of ['glb', '3mf']) {
      await page.click(`button[data-download="${format}"]`);
      assert.match(await message(page), new RegExp(`cannot write the ${format} file`));
    }
    assert.match(await page.$eval('#warning', (e) => e.textContent), /not a sound solid/);
    await close(opened);
  });

  it('key I downloads the picture with its lines, E the mesh as 3MF and glb', async () => {
    const opened = await open('?shape=torus-knot&p=3&q=5');
    const { page } = opened;
    const folder = mkdtempSync(join(scratch, 'keys-'));
    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
    const completed = (count) => new Promise((resolve) => {
      let left = count;
      client.on('Browser.downloadProgress', (e) => e.state === 'completed' && --left === 0 && resolve());
    });
    await page.focus('#view');
    let done = completed(1);
    await page.keyboard.press('i');
    await done;
    const png = decodePng(readFileSync(join(folder, 'torus-knot.png')));
    assert.deepEqual([png.width, png.height], [800, 800]);
    // the lines of what is in use lie on their dark backing below the five values
    let white = 0;
    for (let y = 5 * 13 + 3; y < 9 * 13 + 4; ++y)
      for (let x = 0; x < 200; ++x)
        white += png.rgba.slice(4 * (y * 800 + x), 4 * (y * 800 + x) + 3).every((v) => v > 200) ? 1 : 0;
    assert.ok(white > 100, `${white} white pixels of text in the in-use rows`);
    done = completed(2);
    await page.keyboard.press('e');
    await done;
    assert.equal(readFileSync(join(folder, 'torus-knot.3mf')).readUInt32LE(0), 0x04034b50);
    assert.equal(readFileSync(join(folder, 'torus-knot.glb')).toString('latin1', 0, 4), 'glTF');
    await close(opened);
  });
});
