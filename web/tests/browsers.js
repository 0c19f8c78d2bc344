// The browsers the page's scripts drive through puppeteer-core, each
// launched headless as it runs here and asking its pages for one language:
// the page takes its own from navigator.language; and the loop over them
// that the tests share, with their checks.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');

const BROWSERS = [
  {
    name: 'chromium', variable: 'CHROMIUM', commands: ['chromium', 'chromium-browser'],
    // Chromium cannot build its sandbox as root, nor in most containers.
    options: (locale, args) => ({ browser: 'chrome', args: ['--no-sandbox', '--disable-gpu', ...args] }),
    // Chromium on Linux asks for its own locale's languages, whatever --lang
    // says: they are set for each page.
    async speak(browser, page, locale) {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setUserAgentOverride', { userAgent: await browser.userAgent(), acceptLanguage: locale });
      await cdp.send('Emulation.setLocaleOverride', { locale });
    },
  },
  {
    name: 'firefox', variable: 'FIREFOX', commands: ['firefox-esr', 'firefox'],
    // The downloads panel, opened on each download, would take the focus
    // from the page, and a file chooser would no longer open from a key.
    options: (locale) => ({
      browser: 'firefox', protocol: 'webDriverBiDi',
      extraPrefsFirefox: { 'intl.accept_languages': locale, 'browser.download.alwaysOpenPanel': false },
    }),
    async speak() {},
  },
];

// The browser's program: its variable (CHROMIUM, FIREFOX) where that is set,
// empty or not, else the first of its commands on the PATH, else ''.
function executable(b) {
  if (process.env[b.variable] !== undefined) return process.env[b.variable];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const c of b.commands) {
      const f = path.join(dir, c);
      try {
        fs.accessSync(f, fs.constants.X_OK);
        return f;
      } catch (e) {
        // not here
      }
    }
  }
  return '';
}

// Launches `b` from `program`, headless at 1280x900, its pages asking for
// `locale`; `args` go to Chromium's command line.
function launch(b, program, locale, args = []) {
  return puppeteer.launch({
    ...b.options(locale, args), executablePath: program, headless: true,
    defaultViewport: { width: 1280, height: 900 },
  });
}

// A new page of `owner`, the browser or one of its contexts, that asks for
// `locale`.
async function newPage(b, browser, owner, locale) {
  const page = await owner.newPage();
  await b.speak(browser, page, locale);
  return page;
}

// The checks made, each printed as it is made, under the name of the
// browser being driven.
const tally = { passed: 0, failed: 0, prefix: '' };
function check(what, ok, detail) {
  if (ok) tally.passed++;
  else tally.failed++;
  console.log(`${ok ? 'ok' : 'FAIL'} - ${tally.prefix}${what}${ok || detail === undefined ? '' : ': ' + detail}`);
}
// A part left out here, and why.
function skip(what, why) {
  console.log(`skip - ${tally.prefix}${what}: ${why}`);
}

// The page `file` opened in `page`, its script started.
async function openPage(page, file) {
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
}

// Runs `drive(page, { name, work, downloads })` in each browser in turn:
// `page` is a new page, not yet opened, asking for en-GB, of a context
// whose downloads go to `downloads`, in `work`, a folder of its own,
// removed afterwards. A browser not here is skipped, a failure under
// CI=true. Gives the exit status: 77 where no browser was driven.
async function eachBrowser(file, drive) {
  if (!fs.existsSync(file)) {
    check('the page is built', false, `no ${file}`);
    return 1;
  }
  let driven = 0;
  for (const b of BROWSERS) {
    tally.prefix = '';
    const program = executable(b);
    if (!program) {
      const why = `no ${b.commands[0]} (set ${b.variable} to one)`;
      if (process.env.CI === 'true') check(`${b.name} is there to test the page in`, false, why);
      else skip(b.name, why);
      continue;
    }
    driven++;
    tally.prefix = `${b.name}: `;
    const work = fs.mkdtempSync(path.join(os.tmpdir(), `rid-${path.basename(require.main.filename, '.js')}-${b.name}-`));
    let browser = null;
    try {
      browser = await launch(b, program, 'en-GB');
      console.log(`# ${b.name}: ${await browser.version()}`);
      const downloads = path.join(work, 'downloads');
      fs.mkdirSync(downloads);
      const context = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
      const page = await newPage(b, browser, context, 'en-GB');
      await drive(page, { name: b.name, work, downloads });
    } catch (e) {
      check('the run finishes', false, e && e.stack || e);
    } finally {
      if (browser) await browser.close().catch(() => {});
      fs.rmSync(work, { recursive: true, force: true });
    }
  }
  tally.prefix = '';
  console.log(`${tally.passed} passed, ${tally.failed} failed`);
  if (!driven && !tally.failed) return 77;
  return tally.failed ? 1 : 0;
}

// What axe-core finds to mend on the page as it is.
function axeFindings(page) {
  return page.evaluate(async () => (await axe.run()).violations.map((v) =>
    `${v.id} (${v.nodes.length}): ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(', ')}`));
}

// axe-core's findings at both ends of the width and in both languages,
// each given to `each(width, language, violations)`; the page is left in
// English. axe-core is put in the page first.
async function axeEachWay(page, each) {
  await page.evaluate(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
  for (const [width, language] of [[1280, 'en'], [360, 'en'], [360, 'ja'], [1280, 'ja']]) {
    await page.setViewport({ width, height: 900 });
    if (await page.evaluate(() => document.documentElement.lang) !== language) {
      await page.focus('#language');
      await page.keyboard.press('Enter');
    }
    await each(width, language, await axeFindings(page));
  }
  await page.focus('#language');
  await page.keyboard.press('Enter');
}

// Every download the page offers from now on, as its link is clicked:
// `window.__offered` in the page, each { name, size }. Counted in the page,
// a download that did not happen is known as soon as the page has
// answered, and one that did by the size it has once written.
function countOffers(page) {
  return page.evaluateOnNewDocument(() => {
    window.__offered = [];
    const sizes = new Map();
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = make.call(URL, blob);
      sizes.set(url, blob.size);
      return url;
    };
    document.addEventListener('click', (e) => {
      const a = e.target;
      if (a instanceof HTMLAnchorElement && a.download) window.__offered.push({ name: a.download, size: sizes.get(a.href) });
    }, true);
  });
}

module.exports = { BROWSERS, executable, launch, newPage, tally, check, skip, openPage, eachBrowser, axeFindings, axeEachWay,
  countOffers };
