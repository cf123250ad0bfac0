// The browser build played in headless Chromium with a phone's viewport (844 x 390 CSS
// pixels, touch, pixel ratio 3), served by the studio server as a player's phone would get it.
//
//   node run.mjs --site build-web --server STUDIO_SERVER --studio assets/studio
//                --scenarios DIR... --desktop VELQOR [--only NAME] [--out DIR]
//
// Cases: the tour and the scenarios that make sense in a browser, each ending with
// "N passed, 0 failed"; a drive with two fingers held (gas and steer) through the browser's
// touch events; what the tour stored read back after a reload, and a choice stored though the
// storage refused its first copies; the pages' pictures not blank and close to the desktop
// build's pictures of the same scenes. Any error in the console or
// on the page fails the case it happened in. Exits non-zero when a case fails.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { PNG } from "pngjs";

function parseArgs(argv) {
  const o = { scenarios: [], only: null, out: null };
  for (let i = 2; i < argv.length; ++i) {
    const a = argv[i];
    const next = () => argv[++i];
    if (a === "--site") o.site = next();
    else if (a === "--server") o.server = next();
    else if (a === "--studio") o.studio = next();
    else if (a === "--scenarios") o.scenarios.push(next());
    else if (a === "--desktop") o.desktop = next();
    else if (a === "--only") o.only = next();
    else if (a === "--out") o.out = next();
    else throw new Error("unknown argument " + a);
  }
  for (const k of ["site", "server", "studio", "desktop"])
    if (!o[k]) throw new Error("--" + k + " is needed");
  return o;
}

const opts = parseArgs(process.argv);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "velqor-web-"));
const out = opts.out || path.join(work, "out");
fs.mkdirSync(out, { recursive: true });

// --- the site: the build, the studio's list and icons next to it, the scenarios ------------

function buildSite() {
  const site = path.join(work, "site");
  fs.cpSync(opts.site, site, { recursive: true, dereference: true });
  const studio = path.join(work, "studio");
  fs.cpSync(opts.studio, studio, { recursive: true });
  const scenarios = path.join(site, "scenarios");
  fs.mkdirSync(scenarios, { recursive: true });
  for (const dir of opts.scenarios)
    for (const f of fs.readdirSync(dir))
      if (f.endsWith(".txt")) fs.copyFileSync(path.join(dir, f), path.join(scenarios, f));
  return { site, studio };
}

async function startServer(site, studio) {
  const portFile = path.join(work, "port");
  const server = spawn(opts.server, ["--port", "0", "--root", studio, "--web-root", site,
                                     "--port-file", portFile], { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  server.stdout.on("data", (d) => (log += d));
  server.stderr.on("data", (d) => (log += d));
  for (let i = 0; i < 200; ++i) {
    if (fs.existsSync(portFile) && fs.readFileSync(portFile, "utf8").trim()) {
      const base = "http://127.0.0.1:" + fs.readFileSync(portFile, "utf8").trim() + "/";
      // The list names its icons on the studio's usual address; here they are on this server
      // (for the page and for the desktop build that draws the same pictures).
      const list = path.join(studio, "Oyunlar.xml");
      fs.writeFileSync(list, fs.readFileSync(list, "utf8").replaceAll("http://127.0.0.1:8765/", base));
      const settings = path.join(work, "desktop-settings.toml");
      fs.writeFileSync(settings, fs.readFileSync(path.join(opts.studio, "..", "settings.toml"), "utf8")
        .replace(/^GamesListUrl = .*$/m, `GamesListUrl = "${base}Oyunlar.xml"`));
      return { server, base, settings };
    }
    if (server.exitCode !== null) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("the studio server did not start:\n" + log);
}

// --- the browser ----------------------------------------------------------------------------

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

async function launch(extra = []) {
  const args = [...extra, "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid?.() === 0) args.push("--no-sandbox"); // Chromium refuses root otherwise
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                            userDataDir: fs.mkdtempSync(path.join(work, "profile-")) });
}

const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

/// A page of the game, its console kept: lines, errors, the game's exit code. `where` is a
/// browser context: each has its own storage, so a fresh context is a fresh install.
async function openGame(where, url) {
  const page = await where.newPage();
  await page.setViewport(phone);
  const game = { page, lines: [], errors: [], exitCode: undefined };
  page.on("console", (m) => {
    const text = m.text();
    if (m.type() === "error") game.errors.push("console error: " + text);
    else game.lines.push(text);
  });
  page.on("pageerror", (e) => game.errors.push("page error: " + e.message));
  page.on("requestfailed", (r) => {
    if (!r.failure()?.errorText.includes("ERR_ABORTED")) // the game's own aborted fetches
      game.errors.push("request failed: " + r.url() + " " + r.failure()?.errorText);
  });
  await page.goto(url, { waitUntil: "domcontentloaded" });
  return game;
}

async function waitFor(page, predicate, timeoutMs, what, arg) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(predicate, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 200));
  }
}

/// Waits for the game to end (its exit code kept in `game`); throws when the page shows a message.
async function waitForGameEnd(game, timeoutMs) {
  const ended = await waitFor(game.page, () => {
    if (window.velqorExitCode !== undefined) return { code: window.velqorExitCode };
    const message = document.getElementById("message");
    return message && !message.classList.contains("hidden") &&
           { message: document.getElementById("message-text").textContent };
  }, timeoutMs, "the game to end");
  if (ended.message !== undefined) throw new Error("the page says: " + ended.message);
  game.exitCode = ended.code;
}

/// Waits for the game to end and for what it stored to be copied to IndexedDB (once no copy is
/// running).
async function waitForExit(game, timeoutMs) {
  await waitForGameEnd(game, timeoutMs);
  await waitForStorageCopy(game.page, "the storage copy");
}

async function waitForStorageCopy(page, what) {
  await waitFor(page, () => !window.Module?.velqorPersist?.busy, 30000, what);
}

async function readGameFile(page, file) {
  const b64 = await page.evaluate((f) => {
    const bytes = FS.readFile(f);
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }, file);
  return Buffer.from(b64, "base64");
}

function summaryOf(game) {
  const line = game.lines.find((l) => /^\d+ passed, \d+ failed$/.test(l));
  const m = line && /^(\d+) passed, (\d+) failed$/.exec(line);
  return m ? { passed: Number(m[1]), failed: Number(m[2]), line } : null;
}

function failedLines(game) {
  const lines = [];
  game.lines.forEach((l, i) => {
    if (l.startsWith("FAILED")) lines.push(l, game.lines[i + 1] || "");
  });
  return lines.join("\n");
}

// --- the cases ------------------------------------------------------------------------------

/// The ended game's "N passed, 0 failed" summary; throws when a line failed, the game exited
/// with an error or the page logged one.
function passedScenario(game, name) {
  const summary = summaryOf(game);
  if (!summary) throw new Error(`${name}: no "N passed, M failed" line`);
  if (summary.failed > 0 || game.exitCode !== 0)
    throw new Error(`${name}: ${summary.line}\n${failedLines(game)}`);
  if (game.errors.length) throw new Error(`${name}: ${game.errors.join("\n")}`);
  return summary;
}

/// Plays a scenario in a page of `where` (a browser context); the page is closed afterwards
/// unless `keep` (the caller then closes it).
async function playScenario(where, base, name, extra = "", keep = false) {
  const game = await openGame(where, `${base}index.html?script=scenarios/${name}&ads=scripted${extra}`);
  try {
    await waitForExit(game, 600000);
    return { game, summary: passedScenario(game, name) };
  } finally {
    if (!keep) await game.page.close();
  }
}

/// Runs body(context) in a fresh browser context (a fresh install), closed afterwards.
async function inFreshContext(browser, body) {
  const context = await browser.createBrowserContext();
  try {
    return await body(context);
  } finally {
    await context.close();
  }
}

/// Where a control of the driving screen sits on the page, in CSS pixels: its anchor corner
/// and position on the 1280 x 720 reference canvas, scaled as the canvas scales (halfway
/// between width and height).
function controlPoint(anchor, x, y) {
  const scale = Math.sqrt((phone.width / 1280) * (phone.height / 720));
  const left = anchor.includes("right") ? phone.width + x * scale : x * scale;
  return { x: left, y: phone.height - y * scale };
}

function carIn(dump) {
  const car = JSON.parse(dump).objects.find((o) => o.tag === "PlayerCar" && o.activeInHierarchy);
  if (!car) throw new Error("no PlayerCar in the dump");
  return car;
}

async function twoFingerDrive(context, base) {
  const game = await openGame(context,
    `${base}index.html?script=scenarios/two_finger_drive.txt&ads=scripted&scene=City&live-input=1&dpr=1`);
  const page = game.page;
  const exists = (f) => page.evaluate((file) => {
    try { return !!FS.stat(file); } catch { return false; }
  }, f);
  const end = Date.now() + 120000;
  while (!(await exists("/tmp/drive-0.json")))
    if (Date.now() > end) throw new Error("drive-0.json never came");
  const gas = controlPoint("bottom-right", -110, 150);     // Gas
  const right = controlPoint("bottom-left", 280, 130);     // SteerRight
  const cdp = await page.createCDPSession();
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart",
    touchPoints: [{ x: gas.x, y: gas.y, id: 1 }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart",
    touchPoints: [{ x: gas.x, y: gas.y, id: 1 }, { x: right.x, y: right.y, id: 2 }] });
  let held = 0;
  while (!(await exists("/tmp/drive-6.json"))) {
    // Fingers on glass move a little; the game must keep both held.
    const wobble = (held++ % 2) * 2;
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove",
      touchPoints: [{ x: gas.x + wobble, y: gas.y, id: 1 }, { x: right.x, y: right.y + wobble, id: 2 }] });
    await new Promise((r) => setTimeout(r, 100));
    if (held > 3000) throw new Error("drive-6.json never came");
  }
  await page.screenshot({ path: path.join(out, "two-fingers.png") });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await waitForExit(game, 60000);
  let moved = 0, turned = 0, last = null;
  for (let i = 0; i <= 6; ++i) {
    const car = carIn((await readGameFile(page, `/tmp/drive-${i}.json`)).toString());
    if (last) {
      moved += Math.hypot(...car.position.map((v, k) => v - last.position[k]));
      const yaw = Math.abs(car.rotation[1] - last.rotation[1]) % 360;
      turned += Math.min(yaw, 360 - yaw);
    }
    last = car;
  }
  await page.close();
  if (game.errors.length) throw new Error(game.errors.join("\n"));
  if (moved < 5)
    throw new Error(`the car moved ${moved.toFixed(2)} m with gas held (turned ${turned.toFixed(1)} degrees)`);
  if (turned < 30) throw new Error(`the car turned ${turned.toFixed(1)} degrees with steer held`);
  return `drove ${moved.toFixed(1)} m and turned ${turned.toFixed(0)} degrees in 6 s`;
}

function decodePng(bytes) {
  return PNG.sync.read(bytes);
}

function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let differing = 0;
  let sum = 0;
  const colours = new Set();
  for (let i = 0; i < a.data.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.data[i + c] - b.data[i + c]));
    sum += d;
    if (d > 48) ++differing;
    if (colours.size < 4096) colours.add((a.data[i] << 16) | (a.data[i + 1] << 8) | a.data[i + 2]);
  }
  const pixels = a.data.length / 4;
  return { share: differing / pixels, mean: sum / pixels, colours: colours.size };
}

async function pictures(context, base) {
  const size = "1280x720";
  const { game } = await playScenario(context, base, "pictures.txt", `&size=${size}`, true);
  const desktopOut = path.join(work, "desktop-pictures");
  fs.mkdirSync(desktopOut, { recursive: true });
  const script = path.resolve(opts.scenarios.find((d) => fs.existsSync(path.join(d, "pictures.txt"))),
                              "pictures.txt");
  execFileSync(path.resolve(opts.desktop), ["--headless", "--data-dir", path.join(work, "desktop-data"),
                              "--script", script, "--ads", "scripted", "--size", size,
                              "--settings", desktopSettings],
               { cwd: desktopOut, stdio: "pipe" });
  const report = [];
  for (const scene of ["characters", "garage", "city"]) {
    const file = `pictures-${scene}.png`; // relative: the page's "/", the desktop's folder
    const web = await readGameFile(game.page, "/" + file);
    fs.writeFileSync(path.join(out, `web-${scene}.png`), web);
    const desktop = fs.readFileSync(path.join(desktopOut, file));
    fs.writeFileSync(path.join(out, `desktop-${scene}.png`), desktop);
    const r = compare(decodePng(web), decodePng(desktop));
    report.push(`${scene}: ${(100 * r.share).toFixed(2)}% of pixels differ, mean ${r.mean.toFixed(1)}, ${r.colours} colours`);
    if (r.colours < 32) throw new Error(`the ${scene} picture is blank (${r.colours} colours)`);
    if (r.share > 0.02 || r.mean > 3)
      throw new Error(`the ${scene} picture differs from the desktop's: ${report.at(-1)}`);
  }
  await game.page.close();
  return report.join("; ");
}

/// A second tab of the game in the same browser says so instead of starting (they would
/// share one stored folder).
async function secondTab(context, base) {
  const first = await openGame(context, `${base}index.html?scene=Garage&ads=scripted&dpr=1`);
  await waitFor(first.page, () => window.velqorFirstFrameAt !== undefined, 60000, "the first tab");
  const second = await openGame(context, `${base}index.html?scene=Garage&ads=scripted&dpr=1`);
  const text = await waitFor(second.page, () => {
    const m = document.getElementById("message");
    return m && !m.classList.contains("hidden") && document.getElementById("message-text").textContent;
  }, 30000, "the second tab's message");
  const started = await second.page.evaluate(() => window.velqorFirstFrameAt !== undefined);
  const errors = [...first.errors, ...second.errors];
  if (!/already open in another tab/.test(text)) throw new Error("the second tab says: " + text);
  if (started) throw new Error("the second tab started the game too");
  if (errors.length) throw new Error(errors.join("\n"));
  return text;
}

/// A copy to IndexedDB that fails loses nothing: while a first visit picks a driver the page's
/// storage refuses every copy; once it takes them again the game's next try stores the
/// choice, and the next visit starts in the garage with it.
async function storageDownForAWhile(context, base) {
  const game = await openGame(context,
    `${base}index.html?script=scenarios/choose_driver.txt&ads=scripted`);
  const page = game.page;
  await waitFor(page, () => {
    if (typeof FS === "undefined" || !FS.syncfs) return false;
    if (window.velqorStorageDown === undefined) {
      const real = FS.syncfs.bind(FS);
      window.velqorStorageDown = true;
      window.velqorRefusedCopies = 0;
      FS.syncfs = (populate, done) => {
        if (populate || !window.velqorStorageDown) return real(populate, done);
        ++window.velqorRefusedCopies;
        setTimeout(() => done(new Error("the test's storage is down")), 0);
      };
    }
    return true;
  }, 60000, "the game's file system");
  await waitForGameEnd(game, 600000);
  passedScenario(game, "choose_driver.txt");
  const refused = await page.evaluate(() => window.velqorRefusedCopies);
  if (refused < 1) throw new Error("no copy was tried while the storage was down");
  await page.evaluate(() => { window.velqorStorageDown = false; });
  await waitForStorageCopy(page, "the copy after the storage came back");
  await page.close();
  if (game.errors.length) throw new Error(game.errors.join("\n"));
  const kept = await playScenario(context, base, "driver_kept.txt");
  if (!game.lines.some((l) => l.includes("trying again until it can")))
    throw new Error("the failed copy was not reported");
  return `${refused} copies refused, then ${kept.summary.line}`;
}

/// A browser without WebGL 2 gets a clear message, not a broken page.
async function withoutWebgl2(base) {
  const browser = await launch(["--disable-webgl2"]);
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    await page.goto(`${base}index.html`, { waitUntil: "domcontentloaded" });
    const text = await waitFor(page, () => {
      const m = document.getElementById("message");
      return m && !m.classList.contains("hidden") && document.getElementById("message-text").textContent;
    }, 30000, "the message");
    if (!/needs WebGL 2/.test(text)) throw new Error("the page says: " + text);
    return text;
  } finally {
    await browser.close();
  }
}

// --- running them ---------------------------------------------------------------------------

const { site, studio } = buildSite();
const { server, base, settings: desktopSettings } = await startServer(site, studio);
const browser = await launch();
const results = [];

async function run(name, body) {
  if (opts.only && !name.includes(opts.only)) return;
  const start = Date.now();
  try {
    const note = await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)${note ? ": " + note : ""}`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)\n${String(e.message || e)}`);
  }
}

try {
  const scenarioNames = fs.readdirSync(path.join(site, "scenarios")).filter((f) =>
    !["two_finger_drive.txt", "kept_after_reload.txt", "pictures.txt", "choose_driver.txt",
      "driver_kept.txt"].includes(f)).sort();
  // Each in a fresh install; the tour's install is kept for the reload case, which reads what
  // the tour stored.
  const ordered = ["tour.txt", ...scenarioNames.filter((f) => f !== "tour.txt")];
  for (const name of ordered) {
    await inFreshContext(browser, async (context) => {
      let tourPassed = false;
      await run("scenario " + name, async () => {
        const { summary } = await playScenario(context, base, name);
        tourPassed = true;
        return summary.line;
      });
      if (name !== "tour.txt") return;
      await run("stored state kept after a reload", async () => {
        if (!tourPassed) throw new Error("the tour did not pass");
        return (await playScenario(context, base, "kept_after_reload.txt")).summary.line;
      });
    });
  }
  await inFreshContext(browser, (c) => run("two fingers: gas held while steering",
                                           () => twoFingerDrive(c, base)));
  await inFreshContext(browser, (c) => run("pictures match the desktop's", () => pictures(c, base)));
  await inFreshContext(browser, (c) => run("a second tab says it is open elsewhere",
                                           () => secondTab(c, base)));
  await inFreshContext(browser, (c) => run("a refused storage copy is tried again",
                                           () => storageDownForAWhile(c, base)));
  await run("without WebGL 2 the page says so", () => withoutWebgl2(base));
} finally {
  await browser.close();
  server.kill();
}

const failed = results.filter((r) => !r.ok);
console.log(`web: ${results.length - failed.length} passed, ${failed.length} failed (pictures in ${out})`);
process.exit(failed.length ? 1 : 0);
