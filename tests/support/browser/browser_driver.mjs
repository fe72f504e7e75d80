// Drives a real browser for the tests: Debian's chromium (KARN_CHROMIUM or chromium on PATH)
// through playwright-core, headless, with no browser of playwright's own. One command a line
// on standard input, one answer a line on standard output:
//
//   open URL          a new tab on URL (the last one opened is the one the commands act on)
//   close             closes that tab; the one opened before it is acted on again
//   move X Y          the pointer to viewport pixel (X, Y)
//   down B / up B     mouse button B (left, right, middle) down / up
//   key NAME          presses and lets go of a key (playwright's key names: KeyX, Escape, ...)
//   box               the canvas in viewport pixels: "box LEFT TOP WIDTH HEIGHT"
//   pixels            the canvas's pixels: "pixels WIDTH HEIGHT BASE64-RGB"
//   notice            what the page says instead of the picture ("notice TEXT", empty if none)
//   status            the HTTP status of the tab's page: "status N"
//   shot FILE         a screenshot of the tab into FILE (PNG), to look at
//   quit              ends the browser and the driver
//
// Every other answer is "ok" or "error TEXT".

import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { createInterface } from 'node:readline';

function chromiumPath() {
  if (process.env.KARN_CHROMIUM) return process.env.KARN_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

const browser = await chromium.launch({
  executablePath: chromiumPath(),
  headless: true,
  // The machine's closed network: no background connections, no update checks.
  args: [
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
  ],
});
const width = Number(process.env.KARN_BROWSER_WIDTH || 1300);
const height = Number(process.env.KARN_BROWSER_HEIGHT || 1000);
const context = await browser.newContext({ viewport: { width, height } });
const tabs = [];
const statuses = new Map();
const tab = () => tabs[tabs.length - 1];

async function run(line) {
  const [command, ...rest] = line.split(' ');
  switch (command) {
    case 'open': {
      const page = await context.newPage();
      tabs.push(page);
      const response = await page.goto(rest.join(' '));
      statuses.set(page, response ? response.status() : 0);
      return 'ok';
    }
    case 'close':
      await tabs.pop().close();
      return 'ok';
    case 'move':
      await tab().mouse.move(Number(rest[0]), Number(rest[1]));
      return 'ok';
    case 'down':
      await tab().mouse.down({ button: rest[0] });
      return 'ok';
    case 'up':
      await tab().mouse.up({ button: rest[0] });
      return 'ok';
    case 'key':
      await tab().keyboard.press(rest[0]);
      return 'ok';
    case 'box': {
      const box = await tab().evaluate(() => {
        const canvas = document.getElementById('page');
        if (canvas === null || canvas.hidden) return null;
        const r = canvas.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      });
      return box === null ? 'box 0 0 0 0' : `box ${box.join(' ')}`;
    }
    case 'pixels': {
      const shot = await tab().evaluate(() => {
        const canvas = document.getElementById('page');
        if (canvas === null || canvas.width === 0) return '0 0 ';
        const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const rgb = new Uint8Array((rgba.length / 4) * 3);
        for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
          rgb[j] = rgba[i];
          rgb[j + 1] = rgba[i + 1];
          rgb[j + 2] = rgba[i + 2];
        }
        let text = '';
        for (let i = 0; i < rgb.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
        }
        return `${canvas.width} ${canvas.height} ${btoa(text)}`;
      });
      return `pixels ${shot}`;
    }
    case 'notice': {
      const text = await tab().evaluate(() => {
        const notice = document.getElementById('notice');
        return notice === null || notice.hidden ? '' : notice.textContent;
      });
      return `notice ${text}`;
    }
    case 'shot':
      await tab().screenshot({ path: rest.join(' ') });
      return 'ok';
    case 'status':
      return `status ${statuses.get(tab()) ?? 0}`;
    case 'quit':
      await browser.close();
      process.exit(0);
    default:
      return `error unknown command ${command}`;
  }
}

// Commands run one after another, in the order they came.
let queue = Promise.resolve();
createInterface({ input: process.stdin }).on('line', (line) => {
  queue = queue.then(async () => {
    let answer;
    try {
      answer = await run(line);
    } catch (error) {
      answer = `error ${String(error.message || error).split('\n')[0]}`;
    }
    process.stdout.write(`${answer}\n`);
  });
});
process.stdin.on('end', () => queue.then(() => browser.close()).then(() => process.exit(0)));
process.stdout.write('ready\n');
