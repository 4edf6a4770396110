// The README's picture of the page: node page-picture.mjs SITE_DIR OUTPUT.png [QUERY]
// The site served on 127.0.0.1, the page in headless chromium, a screenshot of the window.
import { launchBrowser, openPage, waitForFrames } from './browser.mjs';
import { startServer } from './static-server.mjs';

const [site, output, query = ''] = process.argv.slice(2);
const server = await startServer(site);
const browser = await launchBrowser();
try {
  const { page, complaints } = await openPage(browser.browser, server.url + query, { width: 1180, height: 816 });
  await waitForFrames(page, 1);
  await page.screenshot({ path: output });
  if (complaints.length > 0)
    throw new Error(complaints.join('\n'));
} finally {
  await browser.close();
  await server.close();
}
