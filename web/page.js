// The page around the game: checks that the browser can run it, keeps one tab of it per
// browser (they share one stored folder), turns the page's address into the game's flags,
// mounts the player's data folder on IndexedDB, shows the download's progress and starts
// velqor.js. Nothing here knows the game's rules; it is the browser's side of the platform.
"use strict";

(() => {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  const scripted = params.has("script");

  function showMessage(text) {
    $("loading").classList.add("hidden");
    $("message-text").textContent = text;
    $("message").classList.remove("hidden");
  }

  function webgl2Available() {
    try {
      return !!document.createElement("canvas").getContext("webgl2");
    } catch (e) {
      return false;
    }
  }

  // The picture in device pixels, capped: a 3x phone shades at most 2x (or ?dpr=).
  function screenSize() {
    const cap = Math.min(Math.max(Number(params.get("dpr")) || 2, 0.5), 3);
    const ratio = Math.min(window.devicePixelRatio || 1, cap);
    const w = Math.max(window.innerWidth, window.innerHeight); // the game plays landscape
    const h = Math.min(window.innerWidth, window.innerHeight);
    return [Math.max(16, Math.round(w * ratio)), Math.max(16, Math.round(h * ratio))];
  }

  // ?script=, ?scene=, ... as the desktop's flags.
  function gameArguments(scriptPath, settingsPath) {
    const args = ["--data-dir", "/data"];
    if (settingsPath) args.push("--settings", settingsPath);
    // A scenario taps at points of the game's own screen size (1280 x 720), as on the
    // desktop; a player's picture fills the page.
    const size = params.get("size");
    if (size) {
      args.push("--size", size);
    } else if (!scriptPath) {
      const [w, h] = screenSize();
      args.push("--size", w + "x" + h);
    }
    if (scriptPath) args.push("--script", scriptPath);
    for (const flag of ["scene", "seed", "clock", "ads", "quality", "fps", "frames",
                        "seconds", "log-level", "screenshot"]) {
      if (params.has(flag)) args.push("--" + flag, params.get(flag));
    }
    if (params.has("live-input")) args.push("--live-input");
    return args;
  }

  // A scenario named by the address, fetched from this page's origin (a relative address).
  async function fetchScript() {
    const path = params.get("script");
    if (!path) return null;
    const url = new URL(path, location.href);
    if (url.origin !== location.origin) throw new Error("scripts are read from this page's origin only");
    const response = await fetch(url, { cache: "no-cache" });
    if (!response.ok) throw new Error("cannot fetch the script " + path + ": HTTP " + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  // The deployment's settings, next to the page (settings.toml, with the games list at this
  // page's origin), so a host can change them without a new build; else the packed ones.
  async function fetchSettings() {
    const response = await fetch("settings.toml", { cache: "no-cache" }).catch(() => null);
    return response && response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
  }

  // A resize or a turn of the phone: the game draws its screen at the new size (capped as at
  // the start) and its window, the canvas, takes it. A scenario keeps the game's own size.
  function followResizes() {
    if (scripted || params.has("size")) return;
    let pending = 0;
    window.addEventListener("resize", () => {
      clearTimeout(pending);
      pending = setTimeout(() => {
        const [w, h] = screenSize();
        if (window.Module && Module._velqorScreenResized) Module._velqorScreenResized(w, h);
      }, 100);
    });
  }

  function enterFullScreenOnFirstTap() {
    if (scripted) return;
    const once = () => {
      const root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement)
        root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock("landscape").catch(() => {});
      canvas.focus();
    };
    canvas.addEventListener("pointerup", once, { once: true });
  }

  // The phone's tilt: each devicemotion event goes to the game as the device reports it
  // (m/s^2 in portrait axes) with how the screen is turned; the game maps it to its axes.
  function followTilt() {
    if (scripted || typeof DeviceMotionEvent === "undefined") return;
    window.addEventListener("devicemotion", (e) => {
      const a = e.accelerationIncludingGravity;
      if (!a || a.x === null || !window.Module || !Module._velqorDeviceMotion) return;
      const angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
      Module._velqorDeviceMotion(a.x, a.y, a.z || 0, angle);
    });
  }

  async function start() {
    if (!webgl2Available()) {
      showMessage("Velqor Drive needs WebGL 2, which this browser does not offer. " +
                  "Try a recent Chrome, Firefox, Safari or Edge.");
      return;
    }
    let scriptBytes = null;
    const settingsBytes = await fetchSettings();
    try {
      scriptBytes = await fetchScript();
    } catch (e) {
      console.error(String(e.message || e));
      showMessage(String(e.message || e));
      return;
    }
    const scriptPath = scriptBytes ? "/scripts/" + params.get("script").split("/").pop() : null;

    window.Module = {
      canvas,
      arguments: gameArguments(scriptPath, settingsBytes ? "/web/settings.toml" : null),
      // The game's lines, as on the desktop's terminal (its own warnings and errors are lines
      // of its log, not failures of the page).
      print: (text) => console.log(text),
      printErr: (text) => console.log(text),
      preRun: [() => {
        ENV.VELQOR_ASSETS = "/assets";
        if (scriptBytes) {
          FS.mkdirTree("/scripts");
          FS.writeFile(scriptPath, scriptBytes);
        }
        if (settingsBytes) {
          FS.mkdirTree("/web");
          FS.writeFile("/web/settings.toml", settingsBytes);
        }
        // The player's data: in memory while the game runs, copied to IndexedDB after each
        // save (the game asks for that), filled from it before the game starts.
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        addRunDependency("velqor-data");
        FS.syncfs(true, (err) => {
          if (err) console.warn("The stored data could not be read: " + err);
          removeRunDependency("velqor-data");
        });
      }],
      setStatus: (text) => {
        const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
        if (m) $("progress").style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
        if (text) $("status").textContent = text.replace(/\(.*\)/, "").trim() || "Loading…";
      },
      monitorRunDependencies: (left) => {
        if (left === 0) $("status").textContent = "Starting…";
      },
      onRuntimeInitialized: () => {
        $("loading").classList.add("hidden");
        canvas.focus();
        window.velqorStartedAt = performance.now();
      },
      onFirstFrame: () => {
        window.velqorFirstFrameAt = performance.now(); // from the start of the page's load
      },
      onGameExit: (code) => {
        window.velqorExitCode = code;
        if (scripted) console.log("velqor exit " + code);
      },
      onAbort: (what) => showMessage("The game stopped: " + what),
    };
    enterFullScreenOnFirstTap();
    followTilt();
    followResizes();
    const script = document.createElement("script");
    script.src = "velqor.js";
    script.onerror = () => showMessage("The game's code could not be downloaded.");
    document.body.appendChild(script);
  }

  // One tab per browser: the stored folder is copied whole, so two tabs would overwrite each
  // other's saves. The second tab says so and does not start.
  function startInOneTabOnly() {
    if (!navigator.locks || !navigator.locks.request) return start();
    navigator.locks.request("velqor-drive-data", { ifAvailable: true }, (lock) => {
      if (!lock) {
        showMessage("Velqor Drive is already open in another tab of this browser. " +
                    "Close it there to play here.");
        return;
      }
      start();
      return new Promise(() => {}); // held as long as this page lives
    });
  }

  startInOneTabOnly();
})();
