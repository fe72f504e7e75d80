'use strict';
// The page of a Karn program shown in a browser. The program sends what its display shows
// over a WebSocket: the mode's size, the rectangles that changed as palette indices (run
// length coded, PackBits) with the palette when it changed, the pointer's visibility and the
// title. The page draws them on a canvas scaled by a whole factor, answers each message once
// it is drawn, and sends the pointer and the keys back as short text messages.

(() => {
  const canvas = document.getElementById('page');
  // A desynchronized canvas shows a draw at once instead of at the compositor's next frame:
  // on an X screen the motion reaches the screen in about a millisecond, not in eight.
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const notice = document.getElementById('notice');

  const kMode = 1;
  const kFrame = 2;
  const kPointer = 3;
  const kTitle = 4;
  // The program's close code when another tab has taken the page over.
  const kTakenOver = 4000;

  let image = null; // the mode's pixels as the canvas takes them
  let pixels = null; // the same, one RGBA word a pixel
  const palette = new Uint32Array(256).fill(0xff000000);
  let modeWidth = 0;
  let modeHeight = 0;

  const socketAddress = new URL('socket', location.href);
  socketAddress.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
  const socket = new WebSocket(socketAddress);
  socket.binaryType = 'arraybuffer';

  function send(text) {
    if (socket.readyState === WebSocket.OPEN) socket.send(text);
  }

  // The canvas keeps the mode's size; CSS scales it by a whole factor of device pixels
  // (down by one where the window is smaller than the mode), centred on black.
  function place() {
    if (modeWidth === 0 || modeHeight === 0) {
      canvas.hidden = true;
      return;
    }
    canvas.hidden = false;
    const ratio = window.devicePixelRatio || 1;
    const width = window.innerWidth * ratio;
    const height = window.innerHeight * ratio;
    const up = Math.floor(Math.min(width / modeWidth, height / modeHeight));
    const down = Math.ceil(Math.max(modeWidth / width, modeHeight / height));
    const scale = up >= 1 ? up : 1 / down;
    const cssWidth = (modeWidth * scale) / ratio;
    const cssHeight = (modeHeight * scale) / ratio;
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${cssHeight}px`;
    canvas.style.left = `${Math.floor((window.innerWidth - cssWidth) / 2)}px`;
    canvas.style.top = `${Math.floor((window.innerHeight - cssHeight) / 2)}px`;
  }

  function setMode(width, height) {
    modeWidth = width;
    modeHeight = height;
    canvas.width = width;
    canvas.height = height;
    if (width > 0 && height > 0) {
      image = context.createImageData(width, height);
      pixels = new Uint32Array(image.data.buffer);
      pixels.fill(0xff000000);
      context.putImageData(image, 0, 0);
    } else {
      image = null;
      pixels = null;
    }
    place();
  }

  function readPalette(bytes, at) {
    for (let i = 0; i < 256; ++i, at += 3) {
      palette[i] = 0xff000000 | (bytes[at + 2] << 16) | (bytes[at + 1] << 8) | bytes[at];
    }
  }

  // PackBits: a control byte n of 0 to 127 takes the n + 1 bytes after it as they are, one
  // of 129 to 255 repeats the next byte 257 - n times.
  function drawRuns(bytes, at, end, x, y, width, height) {
    let column = 0;
    let row = y * modeWidth + x;
    const put = (index) => {
      pixels[row + column] = palette[index];
      if (++column === width) {
        column = 0;
        row += modeWidth;
      }
    };
    while (at < end) {
      const control = bytes[at++];
      if (control < 128) {
        for (let i = 0; i <= control; ++i) put(bytes[at++]);
      } else if (control > 128) {
        const index = bytes[at++];
        for (let i = 0; i < 257 - control; ++i) put(index);
      }
    }
    context.putImageData(image, 0, 0, x, y, width, height);
  }

  function take(buffer) {
    const bytes = new Uint8Array(buffer);
    const view = new DataView(buffer);
    let at = 0;
    while (at < bytes.length) {
      const kind = bytes[at++];
      if (kind === kMode) {
        setMode(view.getUint16(at, true), view.getUint16(at + 2, true));
        at += 4;
      } else if (kind === kFrame) {
        const x = view.getUint16(at, true);
        const y = view.getUint16(at + 2, true);
        const width = view.getUint16(at + 4, true);
        const height = view.getUint16(at + 6, true);
        const hasPalette = bytes[at + 8] !== 0;
        at += 9;
        if (hasPalette) {
          readPalette(bytes, at);
          at += 768;
        }
        const length = view.getUint32(at, true);
        at += 4;
        if (pixels !== null) drawRuns(bytes, at, at + length, x, y, width, height);
        at += length;
      } else if (kind === kPointer) {
        canvas.style.cursor = bytes[at++] !== 0 ? 'default' : 'none';
        document.body.style.cursor = canvas.style.cursor;
      } else if (kind === kTitle) {
        const length = view.getUint16(at, true);
        document.title = new TextDecoder().decode(bytes.subarray(at + 2, at + 2 + length));
        at += 2 + length;
      } else {
        break;
      }
    }
    send('a');
  }

  socket.addEventListener('message', (event) => take(event.data));
  socket.addEventListener('close', (event) => {
    notice.textContent =
      event.code === kTakenOver
        ? 'The program is shown in another tab now. Reload this one to show it here again.'
        : 'The program has ended.';
    notice.hidden = false;
    canvas.hidden = true;
  });
  window.addEventListener('resize', place);

  // The pointer in mode pixels; the program keeps it inside the mode.
  let lastX = null;
  let lastY = null;
  function modePosition(event) {
    const box = canvas.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return null;
    return [
      Math.floor(((event.clientX - box.left) * modeWidth) / box.width),
      Math.floor(((event.clientY - box.top) * modeHeight) / box.height),
    ];
  }
  function moved(event) {
    const at = modePosition(event);
    if (at === null || (at[0] === lastX && at[1] === lastY)) return;
    [lastX, lastY] = at;
    send(`m ${lastX} ${lastY}`);
  }
  // Raw updates reach the page as the pointer moves, not at the next animation frame.
  const motion = 'onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove';
  document.addEventListener(motion, moved);
  document.addEventListener('pointerdown', (event) => {
    moved(event);
    const at = modePosition(event);
    if (at === null || event.button > 2) return;
    document.documentElement.setPointerCapture(event.pointerId);
    send(`d ${event.button + 1} ${at[0]} ${at[1]}`);
    event.preventDefault();
  });
  document.addEventListener('pointerup', (event) => {
    const at = modePosition(event);
    if (at === null || event.button > 2) return;
    send(`u ${event.button + 1} ${at[0]} ${at[1]}`);
  });
  document.addEventListener('contextmenu', (event) => event.preventDefault());

  // The keys: KeyboardEvent.code names the key's place, the layout gives its character.
  let layout = null;
  if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
    navigator.keyboard.getLayoutMap().then((map) => (layout = map), () => {});
  }
  function modifiers(event) {
    return (
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) |
      (event.getModifierState('CapsLock') ? 8 : 0) |
      (event.getModifierState('NumLock') ? 16 : 0)
    );
  }
  function single(text) {
    return typeof text === 'string' && [...text].length === 1 ? text : '';
  }
  document.addEventListener('keydown', (event) => {
    event.preventDefault();
    const unshifted = single(layout ? layout.get(event.code) : '') || single(event.key).toLowerCase();
    const plain = !event.metaKey && (!event.ctrlKey || event.altKey);
    const text = plain ? single(event.key) : '';
    const character = unshifted === '' ? 0 : unshifted.codePointAt(0);
    send(`k ${event.code} ${modifiers(event)} ${event.repeat ? 1 : 0} ${character} ${text}`);
  });
  document.addEventListener('keyup', (event) => {
    event.preventDefault();
    send(`K ${event.code} ${modifiers(event)}`);
  });
  // What was held when the page lost the focus is let go.
  window.addEventListener('blur', () => send('r'));
})();
