// One plane as the desktop window draws it: the scene clipped to the plot
// area, the frame, ticks at round values, the axes' names and a legend of
// what the scene shows. Drawn through a painter, on a canvas or as SVG.
import { cssColor } from './scene.js';
import { ticks, tickLabel } from './ticks.js';

// The room around the plot area, and less of it for one of small multiples.
const margins = { full: { left: 64, right: 12, top: 12, bottom: 44 }, compact: { left: 48, right: 8, top: 6, bottom: 34 } };
const legendHeight = 18;
const font = '11px "DejaVu Sans", sans-serif';

export function plotArea(width, height, withLegend, compact = false) {
  const margin = compact ? margins.compact : margins.full;
  const top = margin.top + (withLegend ? legendHeight : 0);
  return {
    left: margin.left, top,
    width: Math.max(10, width - margin.left - margin.right),
    height: Math.max(10, height - top - margin.bottom),
  };
}

// A legend lists what the picture shows: a box of the item's colours in
// the view's window, even in part (as the explorer's Shows).
export function shows(scene, item, view) {
  return scene.rects.some((r) => (item.filled ? r.filled && r.fill === item.fill : !r.filled && r.pen === item.pen)
    && r.x1 <= view.x2 && r.x2 >= view.x1 && r.y1 <= view.y2 && r.y2 >= view.y1);
}

// A text broken at its spaces into lines no wider than `width`.
export function wrapText(text, width, measure) {
  const lines = [];
  let line = '';
  for (const word of text.split(' ')) {
    const longer = line === '' ? word : `${line} ${word}`;
    if (line !== '' && measure(longer) > width) {
      lines.push(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (line !== '') lines.push(line);
  return lines;
}

export function renderPlane(p, plane, width, height) {
  const { scene, view, legend, names } = plane;
  const compact = plane.compact ?? false;
  const margin = compact ? margins.compact : margins.full;
  const area = plotArea(width, height, legend.length > 0, compact);
  const X = (x) => area.left + ((x - view.x1) / (view.x2 - view.x1)) * area.width;
  const Y = (y) => area.top + area.height - ((y - view.y1) / (view.y2 - view.y1)) * area.height;
  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
  p.fillRect(0, 0, width, height, 'white');
  p.clip(area, () => {
    for (const r of scene.rects) {
      // Held to a little beyond the area: infinite or huge bounds stay drawable.
      const x1 = clamp(X(r.x1), area.left - 4, area.left + area.width + 4);
      const x2 = clamp(X(r.x2), area.left - 4, area.left + area.width + 4);
      const y1 = clamp(Y(r.y2), area.top - 4, area.top + area.height + 4);
      const y2 = clamp(Y(r.y1), area.top - 4, area.top + area.height + 4);
      const w = Math.max(x2 - x1, 1), h = Math.max(y2 - y1, 1);
      if (r.filled) p.fillRect(x1, y1, w, h, cssColor(r.fill));
      // A filled box a few pixels across would be all outline.
      if (r.filled && (w < 6 || h < 6)) continue;
      p.strokeRect(x1, y1, w, h, cssColor(r.pen), r.penWidth);
    }
    for (const c of scene.curves) {
      const points = [];
      for (let i = 0; i < c.x.length; ++i) points.push([X(c.x[i]), clamp(Y(c.y[i]), area.top - 1e4, area.top + area.height + 1e4)]);
      p.polyline(points, cssColor(c.color), c.penWidth);
    }
  });
  p.strokeRect(area.left, area.top, area.width, area.height, 'black', 1);
  const bottom = area.top + area.height;
  const across = ticks(view.x1, view.x2, Math.max(2, Math.floor(area.width / 90)));
  for (const x of across.values) {
    const px = X(x);
    p.line(px, bottom, px, bottom + 5, 'black');
    p.text(px, bottom + (compact ? 16 : 18), tickLabel(x, across.step), 'center');
  }
  const up = ticks(view.y1, view.y2, Math.max(2, Math.floor(area.height / 60)));
  for (const y of up.values) {
    const py = Y(y);
    p.line(area.left - 5, py, area.left, py, 'black');
    p.text(area.left - 8, py + 4, tickLabel(y, up.step), 'right');
  }
  p.text(area.left + area.width / 2, bottom + (compact ? 30 : 36), names[0], 'center');
  p.text(compact ? 11 : 14, area.top + area.height / 2, names[1], 'center', -90);
  let x = area.left;
  for (const item of legend) {
    if (!shows(scene, item, view)) continue;
    if (item.filled) p.fillRect(x, margin.top, 14, 10, cssColor(item.fill));
    p.strokeRect(x, margin.top, 14, 10, cssColor(item.pen), 1);
    p.text(x + 18, margin.top + 10, item.text, 'left');
    x += 26 + p.measure(item.text);
  }
  return area;
}

export class CanvasPainter {
  constructor(ctx) {
    this.ctx = ctx;
    ctx.font = font;
  }
  fillRect(x, y, w, h, color) {
    this.ctx.fillStyle = color;
    this.ctx.fillRect(x, y, w, h);
  }
  strokeRect(x, y, w, h, color, width) {
    const c = this.ctx;
    c.strokeStyle = color;
    c.lineWidth = width;
    // On the pixel grid: a 1-pixel pen lies on pixel centres.
    const o = width % 2 === 1 ? 0.5 : 0;
    c.strokeRect(Math.round(x) + o, Math.round(y) + o, Math.round(w), Math.round(h));
  }
  line(x1, y1, x2, y2, color) {
    const c = this.ctx;
    c.strokeStyle = color;
    c.lineWidth = 1;
    c.beginPath();
    c.moveTo(Math.round(x1) + 0.5, Math.round(y1) + 0.5);
    c.lineTo(Math.round(x2) + 0.5, Math.round(y2) + 0.5);
    c.stroke();
  }
  polyline(points, color, width) {
    if (points.length === 0) return;
    const c = this.ctx;
    c.strokeStyle = color;
    c.lineWidth = width;
    c.beginPath();
    c.moveTo(points[0][0], points[0][1]);
    for (const [x, y] of points.slice(1)) c.lineTo(x, y);
    c.stroke();
  }
  text(x, y, text, align, rotate = 0) {
    const c = this.ctx;
    c.fillStyle = 'black';
    c.textAlign = align;
    c.save();
    c.translate(x, y);
    if (rotate) c.rotate((rotate * Math.PI) / 180);
    c.fillText(text, 0, 0);
    c.restore();
  }
  measure(text) {
    return this.ctx.measureText(text).width;
  }
  group(dx, dy, draw) {
    const c = this.ctx;
    c.save();
    c.translate(dx, dy);
    draw();
    c.restore();
  }
  clip(area, draw) {
    const c = this.ctx;
    c.save();
    c.beginPath();
    c.rect(area.left, area.top, area.width, area.height);
    c.clip();
    draw();
    c.restore();
  }
}

const escape = (s) => String(s).replace(/[&<>"]/g, (ch) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[ch]);
const n = (v) => String(Math.round(v * 100) / 100);

// The same drawing as SVG elements, text that a vector editor can open.
export class SvgPainter {
  constructor(measureContext) {
    this.parts = [];
    this.clips = 0;
    this.measureContext = measureContext;
    measureContext.font = font;
  }
  fillRect(x, y, w, h, color) {
    this.parts.push(`<rect x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}" fill="${color}"/>`);
  }
  strokeRect(x, y, w, h, color, width) {
    this.parts.push(`<rect x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}" fill="none" stroke="${color}" stroke-width="${width}"/>`);
  }
  line(x1, y1, x2, y2, color) {
    this.parts.push(`<line x1="${n(x1)}" y1="${n(y1)}" x2="${n(x2)}" y2="${n(y2)}" stroke="${color}"/>`);
  }
  polyline(points, color, width) {
    const list = points.map(([x, y]) => `${n(x)},${n(y)}`).join(' ');
    this.parts.push(`<polyline points="${list}" fill="none" stroke="${color}" stroke-width="${width}"/>`);
  }
  text(x, y, text, align, rotate = 0) {
    const anchor = { left: 'start', center: 'middle', right: 'end' }[align];
    const turn = rotate ? ` transform="rotate(${rotate} ${n(x)} ${n(y)})"` : '';
    this.parts.push(`<text x="${n(x)}" y="${n(y)}" text-anchor="${anchor}"${turn}>${escape(text)}</text>`);
  }
  measure(text) {
    return this.measureContext.measureText(text).width;
  }
  clip(area, draw) {
    const id = `clip${++this.clips}`;
    this.parts.push(`<clipPath id="${id}"><rect x="${n(area.left)}" y="${n(area.top)}" width="${n(area.width)}" height="${n(area.height)}"/></clipPath><g clip-path="url(#${id})">`);
    draw();
    this.parts.push('</g>');
  }
  group(dx, dy, draw) {
    this.parts.push(`<g transform="translate(${n(dx)} ${n(dy)})">`);
    draw();
    this.parts.push('</g>');
  }
  document(width, height) {
    return `<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}" font-family="DejaVu Sans, sans-serif" font-size="11">\n${this.parts.join('\n')}\n</svg>\n`;
  }
}
