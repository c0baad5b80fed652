// Prints pages to PDF in the system's own browser, as a person would with the print dialog at scale 100%: Chromium
// over its DevTools protocol, Firefox over WebDriver BiDi, both through puppeteer-core, which never downloads a
// browser. A page's own @page size decides the paper, else --paper (letter or a4; letter when not given).
//
// chromium and firefox print with no headers or footers and with the page's own margins. firefox-headers prints as
// Firefox's print dialog does by default: its header (the page's title and its file URL) and its footer ("1 of 5"
// and the date) drawn in the margins. WebDriver BiDi has no word for those, so the page is printed by
// window.print() with Firefox's silent printing to its PDF printer, set up by preferences, one file at a time.
//
// Usage: node print.mjs chromium|firefox|firefox-headers EXECUTABLE PROFILE_DIR [--paper=letter|a4]
//            PAGE.HTM OUTPUT.PDF [PAGE.HTM OUTPUT.PDF]...
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const [mode, executablePath, profile, ...rest] = process.argv.slice(2);
const paperArgument = rest[0] && rest[0].startsWith("--paper=") ? rest.shift().slice("--paper=".length) : "letter";
const papers = {
  // Firefox's PDF printer takes its paper from preferences, Chromium from the format.
  letter: { format: "letter", id: "na_letter", width: "8.5", height: "11", unit: 0 },
  a4: { format: "a4", id: "iso_a4", width: "210", height: "297", unit: 1 },
};
const paper = papers[paperArgument];
const pages = rest;
if (!["chromium", "firefox", "firefox-headers"].includes(mode) || !executablePath || !profile || !paper ||
    pages.length % 2 !== 0) {
  console.error("usage: node print.mjs chromium|firefox|firefox-headers EXECUTABLE PROFILE_DIR [--paper=letter|a4] " +
                "PAGE.HTM OUTPUT.PDF...");
  process.exit(2);
}
const firefox = mode !== "chromium";
mkdirSync(profile, { recursive: true });
const args = [];
// Chromium refuses to start as root with its sandbox on; as anyone else it keeps it.
if (!firefox && process.getuid && process.getuid() === 0) args.push("--no-sandbox");
if (!firefox) args.push("--disable-gpu", "--no-first-run", "--disable-background-networking");

// Every silent print goes to this file first and is then moved to its own name: the file name is a preference,
// read when Firefox starts.
const spool = join(resolve(profile), "spool.pdf");
const printer = "print.printer_Mozilla_Save_to_PDF.";
const headersPrefs = {
  "print.always_print_silent": true,
  "print.show_print_progress": false,
  "print_printer": "Mozilla Save to PDF",
  [printer + "print_to_file"]: true,
  [printer + "print_to_filename"]: spool,
  [printer + "print_paper_id"]: paper.id,
  [printer + "print_paper_width"]: paper.width,
  [printer + "print_paper_height"]: paper.height,
  [printer + "print_paper_size_unit"]: paper.unit,
  [printer + "print_scaling"]: "1.0",
  [printer + "print_shrink_to_fit"]: false,
  // The print dialog's defaults, set here so that no setting kept in a profile changes them.
  [printer + "print_headerleft"]: "&T",
  [printer + "print_headercenter"]: "",
  [printer + "print_headerright"]: "&U",
  [printer + "print_footerleft"]: "&PT",
  [printer + "print_footercenter"]: "",
  [printer + "print_footerright"]: "&D",
};

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The PDF is written while the page is printed; it is whole when it ends with its end-of-file mark and has kept
// its size for a while.
async function waitForSpool(page) {
  const deadline = Date.now() + 240000;
  let size = -1;
  let steady = 0;
  while (Date.now() < deadline) {
    await sleep(100);
    if (!existsSync(spool)) continue;
    const now = statSync(spool).size;
    const whole = now > 5 && readFileSync(spool).subarray(-8).toString("latin1").includes("%%EOF");
    steady = whole && now === size ? steady + 1 : 0;
    size = now;
    if (steady >= 3) return;
  }
  throw new Error(`Firefox did not finish printing ${page}`);
}

const browser = await puppeteer.launch({
  browser: firefox ? "firefox" : "chrome",
  executablePath,
  headless: true,
  userDataDir: resolve(profile),
  args,
  env: { ...process.env, HOME: resolve(profile), MOZ_HEADLESS: "1" },
  extraPrefsFirefox: mode === "firefox-headers" ? headersPrefs : {},
  // A stake's pages run to hundreds of sheets, which take longer than puppeteer's 30 seconds in a busy Firefox.
  protocolTimeout: 300000,
});
try {
  for (let i = 0; i < pages.length; i += 2) {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(resolve(pages[i])).href, { waitUntil: "load", timeout: 240000 });
    if (mode === "firefox-headers") {
      rmSync(spool, { force: true });
      // Silent printing returns at once and writes the file afterwards.
      await page.evaluate(() => window.print());
      await waitForSpool(pages[i]);
      renameSync(spool, resolve(pages[i + 1]));
    } else {
      await page.pdf({
        path: resolve(pages[i + 1]),
        format: paper.format,
        preferCSSPageSize: true,
        printBackground: false,
        displayHeaderFooter: false,
        margin: { top: 0, right: 0, bottom: 0, left: 0 },
        scale: 1,
        timeout: 240000,
      });
    }
    await page.close();
  }
} finally {
  await browser.close();
}
