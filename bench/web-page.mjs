// The page in headless chromium: the time from the page's navigation to its first frame, by
// the page's own clock, in a fresh browser (the browser's own start beside it) and in a warm
// one (a browser that has shown the page before, in a new tab; opening the tab, which is the
// browser's and the driver's work, beside), and the time one frame of the default scene takes,
// drawn and finished (a one-pixel readPixels waits for the GL, so every frame is timed whole,
// which makes the p99 a little pessimistic).
// node bench/web-page.mjs SITE_DIR [REPEATS] > web-page.json
import { launchBrowser, openPage, waitForFrames } from '../web/tests/browser.mjs';
import { startServer } from '../web/tests/static-server.mjs';

const [site, repeatsText = '9'] = process.argv.slice(2);
const repeats = Number(repeatsText);
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const server = await startServer(site);

// The page's clock starts at its navigation; the first frame is the first change of the frame
// count that waitForFrames watches. Also the time from asking for the tab to seeing that frame.
async function firstFrame(browser) {
  const asked = performance.now();
  const { page } = await openPage(browser, server.url, {
    beforeNavigation: (opened) => opened.evaluateOnNewDocument(() => {
      new MutationObserver(() => { window.firstFrameMs ??= performance.now(); })
        .observe(document, { subtree: true, attributes: true, attributeFilter: ['data-frames'] });
    }),
  });
  await waitForFrames(page, 1);
  const seen = performance.now() - asked;
  return { page, ms: await page.evaluate(() => window.firstFrameMs), seen };
}

const fresh = [];
const freshSeen = [];
const launches = [];
for (let r = 0; r < repeats; ++r) {
  const launched = performance.now();
  const browser = await launchBrowser();
  launches.push(performance.now() - launched);
  const { ms, seen } = await firstFrame(browser.browser);
  fresh.push(ms);
  freshSeen.push(seen);
  await browser.close();
}

const browser = await launchBrowser();
const warm = [];
const warmSeen = [];
// the page once before: a warm browser has shown it
await (await firstFrame(browser.browser)).page.close();
for (let r = 0; r < repeats; ++r) {
  const { page, ms, seen } = await firstFrame(browser.browser);
  warm.push(ms);
  warmSeen.push(seen);
  await page.close();
}

const { page } = await openPage(browser.browser, server.url);
await waitForFrames(page, 1);
const frames = await page.evaluate(() => {
  const knot = window.knotPage;
  const gl = knot.renderer.gl ?? document.getElementById('scene').getContext('webgl2');
  const pixel = new Uint8Array(4);
  const times = [];
  for (let k = 0; k < 620; ++k) {
    const start = performance.now();
    knot.renderer.draw(knot.view);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    times.push(performance.now() - start);
  }
  return times.slice(20);
});
await browser.close();
await server.close();
frames.sort((a, b) => a - b);
console.log(JSON.stringify({
  repeats, fresh_ms: median(fresh), fresh_seen_ms: median(freshSeen), browser_start_ms: median(launches),
  warm_ms: median(warm), warm_seen_ms: median(warmSeen), warm_all_ms: warm,
  frame_median_ms: frames[frames.length >> 1], frame_p99_ms: frames[Math.floor(frames.length * 0.99)],
}, null, 1));
