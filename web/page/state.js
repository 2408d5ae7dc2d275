// The page's state, and its form in the URL's hash: #eps=0.01&engine=proven
// first, then what differs from the start (a link reproduces what one sees):
// the plot, and the views wherever they are not those that fit the paving.
export const coarsest = 0.5;
export const finest = 1e-5;
export const sliderSteps = 1000;

export const builtInBox = 'p1=-1000,1000 p2=-1000,1000';

export function initialState(builtInRows) {
  return {
    eps: 0.2,
    engine: 'estimated',
    outliers: 0,
    params: builtInBox,
    model: '',
    pieces: 16,
    plot: '',
    table: builtInRows,
    builtInTable: builtInRows,
    pview: null,  // four numbers for each panel of the parameter plane
    dview: null,
    ask: null,    // x, y and the panel when not the first
    step: null,
  };
}

export function sliderOf(eps) {
  return Math.round((Math.log(coarsest / eps) / Math.log(coarsest / finest)) * sliderSteps);
}

export function epsilonOf(slider) {
  return coarsest * Math.pow(finest / coarsest, slider / sliderSteps);
}

const views = (v) => v.map((x) => String(x)).join(',');
const sameTable = (a, b) => a.length === b.length && a.every((row, i) => row.every((c, j) => String(c) === String(b[i][j])));

export function hashOf(s) {
  const h = new URLSearchParams();
  h.set('eps', String(s.eps));
  h.set('engine', s.engine);
  if (s.outliers) h.set('outliers', String(s.outliers));
  if (s.params !== builtInBox) h.set('box', s.params);
  if (s.model) h.set('model', s.model);
  if (s.model && s.pieces !== 16) h.set('pieces', String(s.pieces));
  if (!sameTable(s.table, s.builtInTable)) h.set('data', s.table.map((row) => row.join(',')).join(';'));
  if (s.plot) h.set('plot', s.plot);
  if (s.pview) h.set('pview', views(s.pview));
  if (s.dview) h.set('dview', views(s.dview));
  if (s.ask) h.set('ask', views(s.ask));
  if (s.step !== null) h.set('step', String(s.step));
  return '#' + h.toString();
}

// `count` numbers, or (`multiple`) a positive multiple of them.
function numbers(text, count, multiple = false) {
  if (text === null) return null;
  const v = text.split(',').map(Number);
  const fits = multiple ? v.length > 0 && v.length % count === 0 : v.length === count;
  return fits && v.every(Number.isFinite) ? v : null;
}

// Views one after the other, each with X1 < X2 and Y1 < Y2.
function viewsOf(text) {
  const v = numbers(text, 4, true);
  if (!v) return null;
  for (let i = 0; i < v.length; i += 4) if (!(v[i] < v[i + 1] && v[i + 2] < v[i + 3])) return null;
  return v;
}

// What a hash says, over the start; what it cannot say is left as at the start.
export function stateOfHash(hash, start) {
  const h = new URLSearchParams(hash.replace(/^#/, ''));
  const s = { ...start };
  const eps = Number(h.get('eps'));
  if (h.has('eps') && Number.isFinite(eps) && eps > 0) s.eps = Math.min(coarsest, Math.max(finest, eps));
  if (h.get('engine') === 'proven' || h.get('engine') === 'estimated') s.engine = h.get('engine');
  const outliers = Number(h.get('outliers'));
  if (Number.isInteger(outliers) && outliers >= 0) s.outliers = outliers;
  if (h.has('box')) s.params = h.get('box');
  if (h.has('model')) s.model = h.get('model');
  const pieces = Number(h.get('pieces'));
  if (h.has('pieces') && Number.isInteger(pieces) && pieces >= 1 && pieces <= 256) s.pieces = pieces;
  if (h.has('data')) {
    const rows = h.get('data').split(';').filter((r) => r !== '').map((r) => r.split(','));
    if (rows.every((r) => r.length === 4)) s.table = rows;
  }
  // A plot the parameters do not have is read as the first two, by the engine.
  if (h.has('plot')) s.plot = h.get('plot');
  s.pview = viewsOf(h.get('pview'));
  const dview = viewsOf(h.get('dview'));
  s.dview = dview && dview.length === 4 ? dview : null;
  const ask = numbers(h.get('ask'), 2) ?? numbers(h.get('ask'), 3);
  s.ask = ask && (ask.length === 2 || (Number.isInteger(ask[2]) && ask[2] > 0)) ? ask : null;
  const step = Number(h.get('step'));
  s.step = h.has('step') && Number.isInteger(step) && step >= 0 ? step : null;
  return s;
}
