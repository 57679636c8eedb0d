// A picture of the whole X screen the tests run on (xwd), as PNG bytes: what
// the user sees, every window of the application included (the floating
// ball's own window too). WebKitWebDriver's screenshot waits for the web
// view's next presentation update and can wait forever once a page has been
// drawn a few times under Xvfb; the X server always answers.
import { execFileSync } from 'node:child_process';
import { deflateSync } from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/** The shift of a colour mask's lowest bit. */
const shiftOf = (mask) => {
  let s = 0;
  while (s < 32 && !((mask >>> s) & 1)) s += 1;
  return s;
};

/** An xwd dump of a TrueColor screen at 24 or 32 bits per pixel, as PNG bytes. */
export function xwdToPng(xwd) {
  const field = (i) => xwd.readUInt32BE(i * 4);
  const [headerSize, , format, , width, height, , byteOrder, , , , bitsPerPixel, bytesPerLine] = Array.from({ length: 13 }, (_, i) => field(i));
  const [redMask, greenMask, blueMask] = [field(14), field(15), field(16)];
  const colours = field(19);
  if (format !== 2 || (bitsPerPixel !== 32 && bitsPerPixel !== 24)) throw new Error(`xwd: unsupported pixmap (format ${format}, ${bitsPerPixel} bpp)`);
  const data = xwd.subarray(headerSize + colours * 12);
  const step = bitsPerPixel / 8;
  const shifts = [shiftOf(redMask), shiftOf(greenMask), shiftOf(blueMask)];
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y += 1) {
    const row = y * (width * 3 + 1);
    raw[row] = 0;
    for (let x = 0; x < width; x += 1) {
      const at = y * bytesPerLine + x * step;
      let pixel = 0;
      for (let b = 0; b < step; b += 1) pixel |= data[at + (byteOrder === 0 ? b : step - 1 - b)] << (8 * b);
      const out = row + 1 + x * 3;
      raw[out] = (pixel >>> shifts[0]) & 0xff;
      raw[out + 1] = (pixel >>> shifts[1]) & 0xff;
      raw[out + 2] = (pixel >>> shifts[2]) & 0xff;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

/** The screen of $DISPLAY as PNG bytes. */
export function grabScreen() {
  return xwdToPng(execFileSync('xwd', ['-root', '-silent'], { maxBuffer: 64 * 1024 * 1024 }));
}
