// The browser build's figures, with the desktop build's in the same run:
//   - page load to the first frame (from loopback, a fresh browser profile each time);
//   - a City frame at 1280 x 720, High: the page's frame time against the desktop's;
//   - the download: code and data as the studio server sends them (gzip), and raw;
//   - the WebAssembly heap in the City.
//
//   node bench.mjs --site build-web --server STUDIO_SERVER --studio assets/studio
//                  --desktop-bench BENCH_SCENES [--runs N]
//
// Prints one line per figure (median of the runs, with min and max) and a ratio to the
// desktop's frame of the same run.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

function parseArgs(argv) {
  const o = { runs: 5 };
  for (let i = 2; i < argv.length; ++i) {
    const a = argv[i];
    const next = () => argv[++i];
    if (a === "--site") o.site = next();
    else if (a === "--server") o.server = next();
    else if (a === "--studio") o.studio = next();
    else if (a === "--desktop-bench") o.desktopBench = next();
    else if (a === "--runs") o.runs = Number(next());
    else throw new Error("unknown argument " + a);
  }
  return o;
}

const opts = parseArgs(process.argv);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "velqor-web-bench-"));
const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], max: s[s.length - 1] };
};
const fmt = (st, unit, digits = 1) =>
  `${st.median.toFixed(digits)} ${unit} (min ${st.min.toFixed(digits)}, max ${st.max.toFixed(digits)})`;

async function startServer() {
  const studio = path.join(work, "studio");
  fs.cpSync(opts.studio, studio, { recursive: true });
  const list = path.join(studio, "Oyunlar.xml");
  fs.writeFileSync(list, fs.readFileSync(list, "utf8").replaceAll("http://127.0.0.1:8765/", ""));
  const portFile = path.join(work, "port");
  const server = spawn(opts.server, ["--port", "0", "--root", studio, "--web-root", opts.site,
                                     "--port-file", portFile], { stdio: "ignore" });
  for (let i = 0; i < 200 && !(fs.existsSync(portFile) && fs.readFileSync(portFile, "utf8").trim()); ++i)
    await new Promise((r) => setTimeout(r, 50));
  return { server, base: `http://127.0.0.1:${fs.readFileSync(portFile, "utf8").trim()}/` };
}

function chromium() {
  for (const dir of (process.env.PATH || "").split(":"))
    for (const name of ["chromium", "chromium-browser"])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error("no chromium on PATH");
}

async function launch() {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromium(), headless: true, args,
                            userDataDir: fs.mkdtempSync(path.join(work, "profile-")) });
}

const viewport = { width: 1280, height: 720, deviceScaleFactor: 1 };

async function firstFrame(base) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(base + "index.html?dpr=1");
    await page.waitForFunction(() => window.velqorFirstFrameAt !== undefined, { timeout: 60000 });
    return await page.evaluate(() => window.velqorFirstFrameAt);
  } finally {
    await browser.close();
  }
}

/// The City played (gas held with the keyboard), its frames timed by the page: the time
/// between animation frames over four seconds once the map has settled.
async function cityFrame(base) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(base + "index.html?scene=City&size=1280x720&quality=high&ads=scripted");
    await page.waitForFunction(() => window.velqorFirstFrameAt !== undefined, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 3000));
    await page.keyboard.down("w");
    const result = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const end = performance.now() + 4000;
      const gameMs = Module.velqorFrameMs, gameFrames = Module.velqorFrames;
      const tick = (t) => {
        times.push(t);
        if (t < end) requestAnimationFrame(tick);
        else done({ frames: times.length - 1, ms: (times.at(-1) - times[0]) / (times.length - 1),
                    gameMs: (Module.velqorFrameMs - gameMs) / (Module.velqorFrames - gameFrames),
                    heap: Module.HEAP8.length });
      };
      requestAnimationFrame(tick);
    }));
    await page.keyboard.up("w");
    return result;
  } finally {
    await browser.close();
  }
}

function desktopCityFrame() {
  const out = execFileSync(opts.desktopBench, ["--benchmark_filter=^BM_SceneHigh/City",
                                               "--benchmark_format=json"], { encoding: "utf8" });
  const runs = JSON.parse(out).benchmarks.filter((b) => b.name.startsWith("BM_SceneHigh/City"));
  if (!runs.length) throw new Error("no City High benchmark in " + opts.desktopBench);
  const b = runs[0];
  const unit = { ns: 1e-6, us: 1e-3, ms: 1 }[b.time_unit] ?? 1;
  return { name: b.name, wallMs: b.real_time * unit };
}

function downloadSize() {
  let raw = 0, gz = 0;
  for (const f of fs.readdirSync(opts.site)) {
    const bytes = fs.readFileSync(path.join(opts.site, f));
    raw += bytes.length;
    gz += /\.(png)$/.test(f) ? bytes.length : zlib.gzipSync(bytes, { level: 6 }).length;
  }
  return { raw, gz };
}

const { server, base } = await startServer();
try {
  const size = downloadSize();
  console.log(`download: ${(size.gz / 1e6).toFixed(2)} MB as served (gzip), ${(size.raw / 1e6).toFixed(2)} MB raw (goal under 15 MB)`);
  const loads = [];
  for (let i = 0; i < opts.runs; ++i) loads.push(await firstFrame(base));
  console.log(`page load to first frame: ${fmt(stats(loads), "ms", 0)} over ${opts.runs} loads (goal under 3000 ms)`);
  const frames = [], gameShare = [];
  let heap = 0;
  for (let i = 0; i < Math.max(1, Math.ceil(opts.runs / 2)); ++i) {
    const r = await cityFrame(base);
    frames.push(r.ms);
    gameShare.push(r.gameMs);
    heap = Math.max(heap, r.heap);
  }
  const desktop = desktopCityFrame();
  const web = stats(frames);
  console.log(`City frame 1280x720 High in the browser: ${fmt(web, "ms")} between animation frames`);
  console.log(`  of which the game's code and its GL calls: ${fmt(stats(gameShare), "ms")}`);
  console.log(`City frame on the desktop (${desktop.name}): ${desktop.wallMs.toFixed(1)} ms wall`);
  console.log(`browser / desktop: ${(web.median / desktop.wallMs).toFixed(2)} (goal at most 2)`);
  console.log(`WebAssembly heap in the City: ${(heap / 1048576).toFixed(0)} MiB (goal under 256 MiB)`);
} finally {
  server.kill();
}
