// Files the page gives the user: a mesh file's bytes, or the picture as shown
// (the WebGL canvas with the overlay's text drawn over it as on the desktop).
export function saveBytes(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// the desktop overlay's backing: dark enough that white text reads over the lightest tube
const backing = 'rgba(0, 0, 0, 0.7)';

// `drawFrame` must draw the scene into `canvas` just before: WebGL keeps no picture after a frame.
// `lines` top left, `backed` below them on a dark backing, `hint` on the bottom line, backed too
// when `backed` has lines (as the desktop backs its H hint and leaves the N hint bare).
export function pictureWithText(canvas, drawFrame, { lines, backed = [], hint = '' }) {
  const picture = document.createElement('canvas');
  picture.width = canvas.width;
  picture.height = canvas.height;
  const context = picture.getContext('2d');
  context.fillStyle = '#000';
  context.fillRect(0, 0, picture.width, picture.height);
  drawFrame();
  context.drawImage(canvas, 0, 0);
  context.fillStyle = '#fff';
  context.font = '13px monospace';
  context.textBaseline = 'alphabetic';
  lines.forEach((line, k) => context.fillText(line, 1, 13 * (k + 1)));
  if (backed.length > 0) {
    const top = 13 * lines.length + 2;
    const widest = Math.max(...backed.map((line) => context.measureText(line).width));
    context.fillStyle = backing;
    context.fillRect(0, top, widest + 3, 13 * backed.length + 3);
    context.fillStyle = '#fff';
    backed.forEach((line, k) => context.fillText(line, 1, top + 13 * (k + 1)));
  }
  if (hint && backed.length > 0) {
    context.fillStyle = backing;
    context.fillRect(0, picture.height - 13, context.measureText(hint).width + 3, 13);
    context.fillStyle = '#fff';
  }
  if (hint)
    context.fillText(hint, 1, picture.height - 2);
  return new Promise((resolve) => picture.toBlob(resolve, 'image/png'));
}
