// Debian's chromium, headless with software WebGL 2 (SwiftShader), one for a whole run,
// with a profile of its own in a temporary folder. Every page opened through openPage
// records its console's errors and warnings and its uncaught exceptions, for the tests
// to fail on.
import puppeteer from 'puppeteer-core';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function launchBrowser() {
  const profile = await mkdtemp(join(tmpdir(), 'knot-web-chromium-'));
  // SwiftShader through Vulkan: through its GL backend chromium's compositor reads every
  // frame back and logs "GPU stall due to ReadPixels" as a console warning of the page's
  const args = [
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-quic', `--user-data-dir=${profile}`,
  ];
  // the sandbox cannot start as root
  if (process.getuid?.() === 0)
    args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
  return {
    browser,
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// `beforeNavigation(page)`: what to set up on the tab before it loads the address.
export async function openPage(browser, url, { width = 1200, height = 840, beforeNavigation } = {}) {
  const page = await browser.newPage();
  await beforeNavigation?.(page);
  const complaints = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning' || message.type() === 'warn')
      complaints.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => complaints.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) => complaints.push(`request failed: ${request.url()}`));
  await page.setViewport({ width, height });
  await page.goto(url);
  return { page, complaints };
}

// Waits until the page has drawn at least `frames` frames in its ready state.
export async function waitForFrames(page, frames = 1, timeout = 15000) {
  await page.waitForFunction(
    (least) => document.body.dataset.state !== 'loading' && Number(document.body.dataset.frames ?? 0) >= least,
    { timeout }, frames);
}
