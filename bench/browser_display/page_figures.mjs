// What scribble's page costs in the browser, measured in the page itself: headless chromium
// (playwright-core, its path in KARN_PLAYWRIGHT; the browser KARN_CHROMIUM or chromium on
// PATH) opens the address, and a script put in before the page's own records when the
// pointer events reach the page and when the canvas is drawn.
//
//   KARN_PLAYWRIGHT=.../playwright-core/index.mjs node page_figures.mjs URL [SECONDS] [SAMPLES]
//
// Prints one figure a line:
//   full_frame_bytes          the first message: the mode, the palette, the whole page
//   stroke_frame_bytes_*      messages while drawing: median, p90
//   drawing_fps_shown         frames drawn on the canvas a second while drawing
//   motion_to_canvas_*_ms     a motion after a quiet spell -> the canvas drawn: median, p10, p90
//   motion_samples            how many motions of those were answered by a frame

import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';

const { chromium } = await import(pathToFileURL(process.env.KARN_PLAYWRIGHT).href);
const [url, secondsText = '4', samplesText = '60'] = process.argv.slice(2);
const seconds = Number(secondsText);
const samples = Number(samplesText);

const executablePath =
  process.env.KARN_CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  headless: true,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--disable-quic', '--no-first-run'],
});
const page = await browser.newPage({ viewport: { width: 1300, height: 1000 } });

// Before the page's script: the pointer events as they reach the page, and the draws.
await page.addInitScript(() => {
  window.karnFigures = { motions: [], draws: [] };
  const motion = 'onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove';
  document.addEventListener(motion, () => window.karnFigures.motions.push(performance.now()),
                            { capture: true });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    window.karnFigures.draws.push(performance.now());
  };
});

const received = [];
page.on('websocket', (socket) => {
  socket.on('framereceived', (frame) => {
    if (typeof frame.payload !== 'string') received.push(frame.payload.length);
  });
});
await page.goto(url);
await page.waitForFunction(() => window.karnFigures.draws.length > 1);
const box = await page.evaluate(() => {
  const r = document.getElementById('page').getBoundingClientRect();
  return { left: r.left, top: r.top, scale: r.width / 640 };
});
const at = (x, y) => [box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const percentile = (values, fraction) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
};
const figures = () => page.evaluate(() => ({
  motions: window.karnFigures.motions.length, draws: window.karnFigures.draws.length,
}));
console.log(`full_frame_bytes ${received[0]}`);

// Drawing: the button held, the pointer round an ellipse as fast as the browser takes it.
await page.mouse.move(...at(320, 220));
await page.mouse.down();
const before = await figures();
const framesBefore = received.length;
const start = Date.now();
for (let step = 0; Date.now() - start < seconds * 1000; ++step) {
  const angle = (2 * Math.PI * step) / 550;
  await page.mouse.move(...at(320 + 220 * Math.cos(angle), 220 + 150 * Math.sin(angle)));
}
const elapsed = (Date.now() - start) / 1000;
await sleep(100);
const after = await figures();
const strokes = received.slice(framesBefore);
console.log(`stroke_frame_bytes_median ${percentile(strokes, 0.5)}`);
console.log(`stroke_frame_bytes_p90 ${percentile(strokes, 0.9)}`);
console.log(`drawing_fps_shown ${((after.draws - before.draws) / elapsed).toFixed(1)}`);
console.log(`drawing_motions_per_s ${((after.motions - before.motions) / elapsed).toFixed(0)}`);

// Latency: a motion after a quiet spell of 40-90 ms, a random walk with the button held.
let x = 320;
let y = 220;
const latencies = [];
for (let i = 0; i < samples; ++i) {
  await sleep(40 + Math.random() * 50);
  x = Math.min(580, Math.max(60, x + (Math.random() < 0.5 ? -8 : 8)));
  y = Math.min(400, Math.max(60, y + (Math.random() < 0.5 ? -6 : 6)));
  const marks = await figures();
  await page.mouse.move(...at(x, y));
  const latency = await page.waitForFunction(
    (m) => {
      const f = window.karnFigures;
      if (f.motions.length <= m.motions || f.draws.length <= m.draws) return null;
      return f.draws[m.draws] - f.motions[m.motions];
    },
    marks,
    { timeout: 2000 },
  ).then((handle) => handle.jsonValue(), () => null);
  if (latency !== null && latency >= 0) latencies.push(latency);
}
await page.mouse.up();
console.log(`motion_samples ${latencies.length}`);
console.log(`motion_to_canvas_median_ms ${percentile(latencies, 0.5).toFixed(2)}`);
console.log(`motion_to_canvas_p10_ms ${percentile(latencies, 0.1).toFixed(2)}`);
console.log(`motion_to_canvas_p90_ms ${percentile(latencies, 0.9).toFixed(2)}`);
console.log('ready_for_idle');
// The tab stays open while the caller measures the idle program; a line on stdin ends it.
process.stdin.once('data', async () => {
  await browser.close();
  process.exit(0);
});
