// The browsers the page's scripts drive through puppeteer-core, each
// launched headless as it runs here and asking its pages for one language:
// the page takes its own from navigator.language.
'use strict';

const fs = require('fs');
const path = require('path');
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

module.exports = { BROWSERS, executable, launch, newPage };
