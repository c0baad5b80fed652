// Prints pages to PDF in the system's own browser, as a person would with the print dialog at scale 100%, no
// margins and no headers or footers: Chromium over its DevTools protocol, Firefox over WebDriver BiDi, both
// through puppeteer-core, which never downloads a browser. The page's own @page size decides the paper.
//
// Usage: node print.mjs chromium|firefox EXECUTABLE PROFILE_DIR PAGE.HTM OUTPUT.PDF [PAGE.HTM OUTPUT.PDF]...
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const [browserName, executablePath, profile, ...pages] = process.argv.slice(2);
if (!["chromium", "firefox"].includes(browserName) || !executablePath || !profile || pages.length % 2 !== 0) {
  console.error("usage: node print.mjs chromium|firefox EXECUTABLE PROFILE_DIR PAGE.HTM OUTPUT.PDF...");
  process.exit(2);
}
mkdirSync(profile, { recursive: true });
const args = [];
// Chromium refuses to start as root with its sandbox on; as anyone else it keeps it.
if (browserName === "chromium" && process.getuid && process.getuid() === 0) args.push("--no-sandbox");
if (browserName === "chromium") args.push("--disable-gpu", "--no-first-run", "--disable-background-networking");
const browser = await puppeteer.launch({
  browser: browserName === "firefox" ? "firefox" : "chrome",
  executablePath,
  headless: true,
  userDataDir: resolve(profile),
  args,
  env: { ...process.env, HOME: resolve(profile), MOZ_HEADLESS: "1" },
});
try {
  for (let i = 0; i < pages.length; i += 2) {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(resolve(pages[i])).href, { waitUntil: "load" });
    await page.pdf({
      path: resolve(pages[i + 1]),
      preferCSSPageSize: true,
      printBackground: false,
      displayHeaderFooter: false,
      margin: { top: 0, right: 0, bottom: 0, left: 0 },
      scale: 1,
    });
    await page.close();
  }
} finally {
  await browser.close();
}
