// The explorer in a page: the controls, the two planes, step mode, asked
// points, the data table and the URL's hash, around the engine's worker.
import { EngineClient } from './engine_client.js';
import { CanvasPainter, SvgPainter, renderPlane, wrapText } from './plane.js';
import { colours, decodeScene } from './scene.js';
import * as S from './state.js';

const $ = (id) => document.getElementById(id);
const parameterPlane = [-2, 2, -2, 2];
const dataPlane = [-1, 30, -15, 15];
const engine = new EngineClient(new URL('./worker.js', import.meta.url));

// The parameter plane is one panel for the pair shown, or a grid of small
// multiples for every pair; each panel has its pair ([horizontal, vertical,
// row, column], from 1 and 0), scene, view, names and, once drawn, its cell
// and plot area on the canvas.
const planes = {
  parameter: {
    canvas: $('parameter-plane'), grid: { rows: 1, columns: 1, every: false },
    panels: [{ pair: [1, 2, 0, 0], scene: decodeScene(null), view: null, names: ['p1', 'p2'] }],
    legend: [
      { fill: colours.yellow, pen: colours.black, filled: true, text: 'undetermined' },
      { fill: colours.green, pen: colours.black, filled: true, text: 'proven inside' },
      { fill: colours.white, pen: colours.current, filled: false, text: 'current box' },
    ],
  },
  data: {
    canvas: $('data-plane'), scene: decodeScene(null), view: null, names: ['t', 'y'],
    legend: [
      { fill: colours.white, pen: colours.blue, filled: false, text: 'measurement' },
      { fill: colours.silver, pen: colours.purple, filled: true, text: 'explained' },
      { fill: colours.orange, pen: colours.orange, filled: true, text: 'current box predicts' },
    ],
  },
};

let state;          // what the controls say
let result = null;  // the summary of the paving shown
let answer = null;  // the asked point's answer
let replay = null;  // the counts and box where a replay stands
let error = '';
let refining = false;
let playing = null;
let filling = false;
let lastFit = null;      // the views that show the whole paving: {parameter: [a view a panel], data}
let pendingAsk = null;   // what a loaded hash asks once paved
let pendingStep = null;
const timing = { lastPaving: null };
window.sivia = { timing, engine, state: () => state };

const viewOf = (v) => ({ x1: v[0], x2: v[1], y1: v[2], y2: v[3] });
const sameView = (a, b) => a !== null && b !== null && a !== undefined && b !== undefined && a.every((x, i) => x === b[i]);

// ---- drawing

function canvasContext(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth, height = canvas.clientHeight;
  if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
  }
  const ctx = canvas.getContext('2d');
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  return { ctx, width, height };
}

function draw(plane) {
  const { ctx, width, height } = canvasContext(plane.canvas);
  plane.area = renderPlane(new CanvasPainter(ctx), { ...plane, view: viewOf(plane.view) }, width, height);
}

// Every panel of the parameter plane in its cell, the legend on the first.
function renderParameters(p, width, height) {
  const plane = planes.parameter;
  const { rows, columns, every } = plane.grid;
  const at = (k, n, size) => Math.round((k * size) / n);
  plane.panels.forEach((panel, i) => {
    const [, , row, column] = panel.pair;
    const cell = { x: at(column, columns, width), y: at(row, rows, height) };
    cell.w = at(column + 1, columns, width) - cell.x;
    cell.h = at(row + 1, rows, height) - cell.y;
    panel.cell = cell;
    p.group(cell.x, cell.y, () => {
      const shown = { scene: panel.scene, view: viewOf(panel.view), legend: i === 0 ? plane.legend : [], names: panel.names, compact: every };
      const area = renderPlane(p, shown, cell.w, cell.h);
      panel.area = { left: cell.x + area.left, top: cell.y + area.top, width: area.width, height: area.height };
    });
  });
}

function drawParameters() {
  const { ctx, width, height } = canvasContext(planes.parameter.canvas);
  const p = new CanvasPainter(ctx);
  p.fillRect(0, 0, width, height, 'white');
  renderParameters(p, width, height);
}

function drawAll() {
  drawParameters();
  draw(planes.data);
}

// ---- the status line

function g6(x) {
  if (!Number.isFinite(x)) return String(x);
  if (x === 0) return '0';
  const e = Math.floor(Math.log10(Math.abs(Number(x.toPrecision(6)))));
  if (e < -4 || e >= 6) {
    const [m, exp] = x.toExponential(5).split('e');
    const digits = m.replace(/\.?0+$/, '');
    const n = Number(exp);
    return `${digits}e${n < 0 ? '-' : '+'}${String(Math.abs(n)).padStart(2, '0')}`;
  }
  return x.toFixed(Math.max(0, 5 - e)).replace(/\.?0+$/, '');
}

const intervalText = (x) => (x === null ? 'empty' : `[${g6(x[0])}, ${g6(x[1])}]`);

function statusText() {
  if (error) return error;
  if (!result) return 'paving…';
  const stepping = replay !== null;
  const c = stepping ? replay.counts : result.counts;
  let text = stepping ? `event ${state.step} of ${result.events}: ` : '';
  text += `${c.contractions} contractions: ${c.accepted} accepted, ${c.inside} inside, ${c.rejected} rejected`;
  text += stepping ? ' so far' : `; ${result.seconds.toFixed(4)} s`;
  if (answer) {
    const at = answer.parameters.map((v, i) => `${result.names[i]} = ${g6(v)}`).join(', ');
    const missed = answer.missed.map((m) => m + 1);
    text += `; asked ${at}` + (answer.explainsAll ? ': explains every measurement (proven)'
      : `: misses measurement${missed.length > 1 ? 's ' : ' '}${missed.join(', ')}`);
  }
  result.hull.forEach((x, i) => { text += `; ${result.names[i]} in ${intervalText(x)}`; });
  if (result.ranges) {
    text += refining ? '; certified ranges (refining)' : '; certified ranges';
    result.ranges.forEach((r, i) => {
      if (Number.isFinite(r[1])) text += `; ${result.names[i]} min in [${g6(r[0])}, ${g6(r[1])}], max in [${g6(r[2])}, ${g6(r[3])}]`;
    });
  }
  if (result.events === 0) text += '; too many events to replay';
  return text;
}

function showStatus() {
  $('status').textContent = statusText();
  $('play').textContent = playing ? 'Pause' : 'Play';
}

// ---- the hash

// The views in the state when they differ from those that fit the paving:
// the hash then holds what the picture depends on.
function keepViews() {
  const panels = planes.parameter.panels;
  const fitted = lastFit !== null && panels.every((panel, i) => sameView(panel.view, lastFit.parameter[i]));
  state.pview = fitted ? null : panels.flatMap((panel) => panel.view);
  state.dview = lastFit !== null && sameView(planes.data.view, lastFit.data) ? null : planes.data.view;
}

function writeHash() {
  const hash = S.hashOf(state);
  if (location.hash !== hash) history.replaceState(null, '', hash);
}

// ---- the controls, filled from the state

function fillControls() {
  filling = true;
  $('precision-slider').value = S.sliderOf(state.eps);
  $('precision').value = state.eps;
  $('arithmetic').value = state.engine;
  $('outliers').value = state.outliers;
  $('box').value = state.params;
  $('model').value = state.model;
  fillTable();
  filling = false;
}

function fillTable() {
  const body = $('table').tBodies[0];
  body.replaceChildren();
  state.table.forEach((row, i) => {
    const tr = body.insertRow();
    row.forEach((cell, j) => {
      const input = document.createElement('input');
      input.value = cell;
      input.setAttribute('aria-label', `row ${i + 1}, ${['t_lo', 't_hi', 'y_lo', 'y_hi'][j]}`);
      input.addEventListener('change', () => {
        state.table[i][j] = input.value;
        repave();
      });
      tr.insertCell().append(input);
    });
    const remove = document.createElement('button');
    remove.textContent = '×';
    remove.title = 'Remove this row';
    remove.addEventListener('click', () => {
      state.table.splice(i, 1);
      fillTable();
      repave();
    });
    tr.insertCell().append(remove);
  });
}

// ---- paving, showing, asking

async function repave() {
  if (filling) return;
  stopPlaying();
  state.step = null;
  replay = null;
  writeHash();
  const asked = performance.now();
  const reply = await engine.pave(state, {});
  if (reply.dropped) return;
  followModel(reply.ownModel);
  if (reply.error) {
    error = reply.error;
    result = null;
    for (const panel of planes.parameter.panels) panel.scene = decodeScene(null);
    planes.data.scene = decodeScene(null);
    drawAll();
    showStatus();
    return;
  }
  error = '';
  const first = result === null;
  result = reply.summary;
  answer = null;
  const rearranged = arrange(reply.plot, reply.parameter);
  planes.data.scene = decodeScene(reply.data);
  const panels = planes.parameter.panels;
  if (first && state.pview && state.pview.length === 4 * panels.length)
    panels.forEach((panel, i) => { panel.view = state.pview.slice(4 * i, 4 * i + 4); });
  else if (first || rearranged)
    panels.forEach((panel, i) => { panel.view = reply.fit.parameter[i]; });
  if (first && !state.dview) planes.data.view = reply.fit.data;
  lastFit = reply.fit;
  keepViews();
  writeHash();
  drawAll();
  timing.lastPaving = { asked, drawn: performance.now(), seconds: result.seconds };
  refining = result.proven;
  showStatus();
  document.body.dataset.pavings = String(Number(document.body.dataset.pavings ?? 0) + 1);
  if (pendingAsk) {
    const [x, y, pair] = pendingAsk;
    pendingAsk = null;
    await ask(x, y, pair ?? 0);
  }
  if (pendingStep !== null) {
    state.step = Math.min(pendingStep, result.events);
    pendingStep = null;
    await show();
  }
  if (refining) {
    const refined = await engine.call('refine');
    if (refined.dropped || refined.error || reply.summary !== result) return;
    if (refined.ranges) result.ranges = refined.ranges;
    refining = false;
    showStatus();
  }
}

// The panels of a plot of the paving shown, with their scenes: the views
// of the panels kept when the pairs are the same. Whether they changed.
function arrange(plot, scenes) {
  const plane = planes.parameter;
  const same = plane.panels.length === plot.pairs.length && plane.panels.every((p, i) => p.pair.join() === plot.pairs[i].join());
  if (!same) plane.panels = plot.pairs.map((pair) => ({ pair, view: parameterPlane }));
  plane.grid = { rows: plot.rows, columns: plot.columns, every: plot.every };
  const name = (k) => (k >= 1 ? result.names[k - 1] : '');
  plane.panels.forEach((panel, i) => {
    panel.names = [name(panel.pair[0]), name(panel.pair[1])];
    panel.scene = decodeScene(scenes[i]);
  });
  // The plot control, for three parameters or more.
  const select = $('plot');
  const choices = [...plot.choices];
  const shown = plot.every ? 'pairs' : plot.pairs[0].slice(0, 2).map(name).join(',');
  if (plot.choices.length > 1 && !choices.includes(shown)) choices.push(shown);
  select.replaceChildren(...choices.map((c) => new Option(c === 'pairs' ? 'every pair' : c.replace(',', ', '), c)));
  select.value = shown;
  select.hidden = $('plot-label').hidden = plot.choices.length <= 1;
  return !same;
}

function viewsOfPanels() {
  return planes.parameter.panels.map((panel) => panel.view);
}

// The planes where the replay stands (or of the finished paving).
async function show() {
  if (!result) return;
  const replayed = state.step === null ? result.events : state.step;
  const reply = await engine.call('show', {
    replayed, events: result.events, answer: answer?.parameters ?? null, plot: state.plot, views: viewsOfPanels(),
    t1: planes.data.view[0], t2: planes.data.view[1],
  });
  if (reply.dropped || reply.error) return;
  planes.parameter.panels.forEach((panel, i) => { panel.scene = decodeScene(reply.parameter[i]); });
  planes.data.scene = decodeScene(reply.data);
  replay = reply.replay;
  drawAll();
  showStatus();
  writeHash();
}

// A point of the plane of panel `pair` (of the plot shown) asked.
async function ask(x, y, pair = 0) {
  if (!result) return;
  pair = Math.min(pair, planes.parameter.panels.length - 1);
  state.ask = pair > 0 ? [x, y, pair] : [x, y];
  const replayed = state.step === null ? result.events : state.step;
  const reply = await engine.call('ask', {
    x, y, pair, replayed, events: result.events, plot: state.plot, views: viewsOfPanels(),
    t1: planes.data.view[0], t2: planes.data.view[1],
  });
  if (reply.dropped || reply.error) return;
  answer = reply.answer;
  planes.parameter.panels.forEach((panel, i) => { panel.scene = decodeScene(reply.parameter[i]); });
  planes.data.scene = decodeScene(reply.data);
  drawAll();
  showStatus();
  writeHash();
  document.body.dataset.asked = String(Number(document.body.dataset.asked ?? 0) + 1);
}

// ---- step mode

function stepTo(k) {
  if (!result || result.events === 0) return;
  state.step = Math.max(0, Math.min(k, result.events));
  if (state.step >= result.events) {
    state.step = null;
    replay = null;
    stopPlaying();
  }
  show();
}

function stopPlaying() {
  if (playing) clearInterval(playing);
  playing = null;
}

function togglePlay() {
  if (playing) {
    stopPlaying();
    showStatus();
    return;
  }
  if (!result || result.events === 0) return;
  if (state.step === null) state.step = 0;
  let busy = false;
  playing = setInterval(async () => {
    if (busy) return;
    const perSecond = 2 * Math.pow(1000, Number($('speed').value) / 100);
    const events = Math.max(1, Math.floor((perSecond * 30) / 1000));
    busy = true;
    const next = (state.step ?? 0) + events;
    if (next >= result.events) {
      stopPlaying();
      state.step = null;
      replay = null;
    } else {
      state.step = next;
    }
    await show();
    busy = false;
  }, 30);
  showStatus();
}

// ---- zoom, pan and asking a point

function worldAt(target, px, py) {
  const a = target.area, v = target.view;
  return [v[0] + ((px - a.left) / a.width) * (v[1] - v[0]), v[3] - ((py - a.top) / a.height) * (v[3] - v[2])];
}

const within = (a, px, py) => px >= a.left && px <= a.left + a.width && py >= a.top && py <= a.top + a.height;

function setView(target, view, redraw) {
  if (!(view[1] > view[0]) || !(view[3] > view[2]) || !view.every(Number.isFinite)) return;
  target.view = view;
  keepViews();
  redraw();
  writeHash();
}

// The wheel zooms and a drag pans the view under the pointer (`targetAt`:
// the plane, or the panel whose cell holds the pixel); a click in a plot
// area asks the point when `asks` does.
function bindMouse(canvas, targetAt, redraw, asks) {
  let pressed = null, last = null, dragging = false, target = null;
  const pixel = (e) => {
    const r = canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  };
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    const notches = -e.deltaY / 100;
    if (notches === 0) return;
    const f = Math.pow(0.8, notches);
    const [px, py] = pixel(e);
    const { target: t } = targetAt(px, py);
    if (!t?.area) return;
    const [wx, wy] = worldAt(t, px, py);
    const v = t.view;
    setView(t, [wx - (wx - v[0]) * f, wx + (v[1] - wx) * f, wy - (wy - v[2]) * f, wy + (v[3] - wy) * f], redraw);
  }, { passive: false });
  canvas.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    pressed = last = [e.clientX, e.clientY];
    target = targetAt(...pixel(e));
    dragging = false;
    canvas.setPointerCapture(e.pointerId);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!pressed || !target.target?.area) return;
    if (Math.abs(e.clientX - pressed[0]) + Math.abs(e.clientY - pressed[1]) > 4) dragging = true;
    if (dragging) {
      const t = target.target, a = t.area, v = t.view;
      const dx = ((e.clientX - last[0]) / a.width) * (v[1] - v[0]);
      const dy = ((e.clientY - last[1]) / a.height) * (v[3] - v[2]);
      setView(t, [v[0] - dx, v[1] - dx, v[2] + dy, v[3] + dy], redraw);
    }
    last = [e.clientX, e.clientY];
  });
  canvas.addEventListener('pointerup', (e) => {
    if (!pressed) return;
    const [px, py] = pixel(e);
    const t = target.target;
    if (!dragging && asks && t?.area && within(t.area, px, py)) {
      const [x, y] = worldAt(t, px, py);
      ask(x, y, target.index);
    } else if (dragging && asks && answer) {
      show();  // the asked point's mark is a fiftieth of the view across
    }
    pressed = null;
  });
}

function panelAt(px, py) {
  const panels = planes.parameter.panels;
  const index = panels.findIndex((p) => p.cell && px >= p.cell.x && px < p.cell.x + p.cell.w && py >= p.cell.y && py < p.cell.y + p.cell.h);
  return { target: panels[index], index };
}

function fit() {
  if (!lastFit) return;
  planes.parameter.panels.forEach((panel, i) => { panel.view = lastFit.parameter[i]; });
  planes.data.view = lastFit.data;
  keepViews();
  drawAll();
  writeHash();
  if (answer) show();
}

// Another plot of the paving shown: its panels fitted.
async function choosePlot(text) {
  state.plot = text;
  writeHash();
  if (!result) return;
  const replayed = state.step === null ? result.events : state.step;
  const reply = await engine.call('arrange', { plot: text, replayed, answer: answer?.parameters ?? null, views: null });
  if (reply.dropped || reply.error) return;
  arrange(reply.plot, reply.parameter);
  lastFit = { ...lastFit, parameter: reply.fit.parameter };
  planes.parameter.panels.forEach((panel, i) => { panel.view = reply.fit.parameter[i]; });
  keepViews();
  drawAll();
  writeHash();
  if (answer) await show();
  document.body.dataset.arranged = String(Number(document.body.dataset.arranged ?? 0) + 1);
}

// A model of one's own is always proven: the arithmetic says so.
function followModel(own) {
  if (own && state.engine !== 'proven') {
    state.engine = 'proven';
    writeHash();
  }
  $('arithmetic').value = state.engine;
  $('arithmetic').disabled = own;
  $('arithmetic').title = own ? "A model of one's own is always paved with the proven arithmetic" : '';
}

// ---- the precision

function setEpsilon(eps, fromSlider = false) {
  eps = Math.min(S.coarsest, Math.max(S.finest, eps));
  // The window's field keeps six decimals.
  eps = Number(eps.toFixed(6));
  if (!(eps > 0)) eps = S.finest;
  state.eps = eps;
  filling = true;
  if (!fromSlider) $('precision-slider').value = S.sliderOf(eps);
  $('precision').value = eps;
  filling = false;
  repave();
}

// ---- files: open, paste, save; export

// `content`: the file's bytes, or pasted text.
async function useCsv(name, content) {
  const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : new Uint8Array(content);
  const read = await engine.call('readCsv', { name, bytes });
  if (read.dropped) return;
  if (read.error) {
    error = read.error;
    showStatus();
    return;
  }
  state.table = [];
  for (let i = 0; i < read.rows.length; i += 4) state.table.push(read.rows.slice(i, i + 4).map((v) => String(v)));
  fillTable();
  repave();
}

function download(name, blob) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

async function saveCsv() {
  const values = await engine.call('numbers', { texts: state.table.flat() });
  if (values.values.some((v) => v === null)) {
    error = 'the table holds a cell that is not a finite number';
    showStatus();
    return;
  }
  const reply = await engine.call('csvText', { rows: values.values, comment: 'measurements saved by the sivia page' });
  download('measurements.csv', new Blob([reply.text], { type: 'text/csv' }));
}

function caption() {
  const proven = state.engine === 'proven' || state.model.trim() !== '';
  let text = `precision ${state.eps}`;
  text += proven ? ', proven arithmetic' : ", the window's arithmetic (estimated)";
  text += `, ${state.table.length} measurements`;
  if (proven && state.outliers > 0) text += `, up to ${state.outliers} left out`;
  if (state.model.trim()) text += `, model y(t) = ${state.model.trim()}`;
  return `${text}; ${statusText()}`;
}

// Both planes side by side at their size on the page, and the caption
// under them, wrapped to their width.
const captionLine = 14;

function exportSize(measure) {
  const p = planes.parameter.canvas, d = planes.data.canvas;
  const pw = p.clientWidth, dw = d.clientWidth;
  const lines = wrapText(caption(), pw + dw - 16, measure);
  return { pw, dw, h: Math.max(p.clientHeight, d.clientHeight), lines, caption: 12 + captionLine * lines.length };
}

function renderExport(p, pw, dw, h, lines) {
  p.group(0, 0, () => renderParameters(p, pw, h));
  p.group(pw, 0, () => renderPlane(p, { ...planes.data, view: viewOf(planes.data.view) }, dw, h));
  lines.forEach((line, i) => p.text(8, h + 18 + captionLine * i, line, 'left'));
}

function exportPng() {
  const canvas = document.createElement('canvas');
  const measurer = new CanvasPainter(canvas.getContext('2d'));
  const { pw, dw, h, lines, caption: ch } = exportSize((t) => measurer.measure(t));
  canvas.width = pw + dw;
  canvas.height = h + ch;
  const p = new CanvasPainter(canvas.getContext('2d'));
  p.fillRect(0, 0, canvas.width, canvas.height, 'white');
  renderExport(p, pw, dw, h, lines);
  return canvas;
}

function exportSvg() {
  const p = new SvgPainter(document.createElement('canvas').getContext('2d'));
  const { pw, dw, h, lines, caption: ch } = exportSize((t) => p.measure(t));
  p.fillRect(0, 0, pw + dw, h + ch, 'white');
  renderExport(p, pw, dw, h, lines);
  return p.document(pw + dw, h + ch);
}

// ---- keys, as the desktop explorer has them

const helpText = `Keys and mouse
  Space        play or pause the replay
  Right, Left  one event forward, back
  F            fit both planes to what they show
  Page Down    halve the precision; Page Up doubles it
  R            estimated or proven arithmetic
  Ctrl+O       open measurements (CSV)
  Ctrl+S       export the view (PNG)
  F1           this help
  Wheel        zoom about the pointer; drag to pan
  Click        ask a point of the parameter plane: its curve, and what it misses`;

function bindKeys() {
  document.addEventListener('keydown', (e) => {
    const typing = e.target instanceof HTMLInputElement && e.target.type !== 'range' || e.target instanceof HTMLTextAreaElement;
    if ((e.ctrlKey || e.metaKey) && e.key === 'o') {
      e.preventDefault();
      $('open-file').click();
      return;
    }
    if ((e.ctrlKey || e.metaKey) && e.key === 's') {
      e.preventDefault();
      exportPng().toBlob((blob) => download('sivia.png', blob));
      return;
    }
    if (e.key === 'F1') {
      e.preventDefault();
      $('help').showModal();
      return;
    }
    if (typing || e.ctrlKey || e.metaKey || e.altKey) return;
    const actions = {
      ' ': togglePlay,
      ArrowRight: () => stepTo(state.step === null ? 1 : state.step + 1),
      ArrowLeft: () => stepTo((state.step ?? result?.events ?? 0) - 1),
      f: fit, F: fit,
      PageDown: () => setEpsilon(state.eps / 2),
      PageUp: () => setEpsilon(state.eps * 2),
      r: toggleEngine, R: toggleEngine,
    };
    const action = actions[e.key];
    if (action) {
      e.preventDefault();
      action();
    }
  });
}

function toggleEngine() {
  if ($('arithmetic').disabled) return;
  state.engine = state.engine === 'proven' ? 'estimated' : 'proven';
  $('arithmetic').value = state.engine;
  repave();
}

// ---- start

function bindControls() {
  $('precision-slider').addEventListener('input', (e) => {
    if (!filling) setEpsilon(S.epsilonOf(Number(e.target.value)), true);
  });
  $('precision').addEventListener('change', (e) => {
    const v = Number(e.target.value);
    if (Number.isFinite(v) && v > 0) setEpsilon(v);
  });
  $('arithmetic').addEventListener('change', (e) => {
    state.engine = e.target.value;
    repave();
  });
  $('outliers').addEventListener('change', (e) => {
    state.outliers = Math.max(0, Math.floor(Number(e.target.value) || 0));
    repave();
  });
  $('box').addEventListener('change', (e) => {
    state.params = e.target.value;
    state.pview = null;
    result = null;
    repave();
  });
  $('model').addEventListener('change', (e) => {
    state.model = e.target.value;
    repave();
  });
  $('plot').addEventListener('change', (e) => choosePlot(e.target.value));
  $('back').addEventListener('click', () => stepTo((state.step ?? result?.events ?? 0) - 1));
  $('play').addEventListener('click', togglePlay);
  $('step').addEventListener('click', () => stepTo(state.step === null ? 1 : state.step + 1));
  $('fit').addEventListener('click', fit);
  $('add-row').addEventListener('click', () => {
    state.table.push(['0', '0', '0', '0']);
    fillTable();
  });
  $('open').addEventListener('click', () => $('open-file').click());
  $('open-file').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    if (file) await useCsv(file.name, await file.arrayBuffer());
    e.target.value = '';
  });
  $('paste').addEventListener('click', () => $('paste-dialog').showModal());
  $('paste-use').addEventListener('click', () => useCsv('pasted', $('paste-text').value));
  $('table').addEventListener('paste', (e) => {
    const text = e.clipboardData.getData('text/plain');
    if (!text.includes('\n')) return;  // one cell's value: the input takes it
    e.preventDefault();
    useCsv('pasted', text);
  });
  $('save').addEventListener('click', saveCsv);
  $('export-png').addEventListener('click', () => exportPng().toBlob((blob) => download('sivia.png', blob)));
  $('export-svg').addEventListener('click', () => download('sivia.svg', new Blob([exportSvg()], { type: 'image/svg+xml' })));
  $('help-button').addEventListener('click', () => $('help').showModal());
  $('help-text').textContent = helpText;
  bindMouse(planes.parameter.canvas, panelAt, drawParameters, true);
  bindMouse(planes.data.canvas, () => ({ target: planes.data, index: 0 }), () => draw(planes.data), false);
  new ResizeObserver(drawAll).observe($('planes'));
  window.addEventListener('hashchange', () => {
    if (location.hash === S.hashOf(state)) return;
    load();
  });
}

let start;

function load() {
  state = S.stateOfHash(location.hash, start);
  state.table = state.table.map((row) => [...row]);
  for (const panel of planes.parameter.panels) panel.view = panel.view ?? parameterPlane;
  planes.data.view = state.dview ?? planes.data.view ?? dataPlane;
  pendingAsk = state.ask;
  pendingStep = state.step;
  result = null;
  answer = null;
  fillControls();
  repave();
}

async function main() {
  const builtIn = await engine.call('builtIn');
  const rows = [];
  for (let i = 0; i < builtIn.rows.length; i += 4) rows.push(builtIn.rows.slice(i, i + 4).map((v) => String(v)));
  start = S.initialState(rows);
  $('model').placeholder = builtIn.model;
  bindControls();
  bindKeys();
  load();
}

if ('serviceWorker' in navigator && location.protocol !== 'file:')
  navigator.serviceWorker.register('./offline.js').catch(() => {});
main();
