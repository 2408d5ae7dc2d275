// The engine on a thread of its own: the page never waits for a paving.
// Messages are answered in order; the page replaces this worker when a
// newer change comes while it is busy.
import createEngine from './sivia_engine.mjs';

const ready = createEngine();
const builtInModel = '20*exp(-p1*t) - 8*exp(-p2*t)';

// The request as the explorer window checks it, in its words.
function requestOf(engine, s) {
  const rows = [];
  for (let i = 0; i < s.table.length; ++i) {
    const v = s.table[i].map((text) => engine.finiteNumber(String(text).trim()));
    const bad = v.findIndex((x) => x === null);
    if (bad >= 0) return { error: `row ${i + 1}, column ${bad + 1}: not a finite number` };
    if (!(v[0] <= v[1]) || !(v[2] <= v[3])) return { error: `row ${i + 1}: each interval's low bound comes first` };
    rows.push(...v);
  }
  if (rows.length === 0) return { error: 'no measurement' };
  const params = s.params.split(' ').filter((p) => p !== '');
  const model = s.model.trim();
  const names = params.map((p) => p.split('=')[0]);
  if (model === '' && names.join(' ') !== 'p1 p2') return { error: 'initial box: the built-in model takes p1 and p2' };
  if (model !== '' && (names.length === 0 || names.length > 6)) return { error: 'initial box: name 1 to 6 parameters' };
  const proven = s.engine === 'proven' || model !== '';
  return {
    epsilon: s.eps,
    rigorous: proven,
    model: model === '' ? undefined : model,
    params,
    rows,
    outliers: proven ? Math.min(s.outliers, rows.length / 4 - 1) : 0,
    timePieces: model === '' ? undefined : s.pieces,
  };
}

// The engine says what is wrong as the command line does; the page says
// it as the window does.
function inWindowWords(error) {
  const param = /^--param '([^']*)'/.exec(error);
  if (param) return `initial box: '${param[1]}' is not NAME=LO,HI with LO <= HI`;
  return error.replace(/^--model: /, 'model: ').split('\n')[0];
}

const handlers = {
  async pave(engine, m) {
    const request = requestOf(engine, m.state);
    if (request.error) return { error: request.error };
    const time = request.params.find((p) => p.startsWith('t='));
    if (time) return { error: `initial box: '${time}' is not NAME=LO,HI with LO <= HI` };
    const summary = engine.pave(request);
    if (summary.error) return { error: inWindowWords(summary.error) };
    const events = summary.events;
    return {
      summary,
      parameter: engine.parameterScene(events, m.answer ?? null, m.view ?? null),
      data: engine.dataScene(-1, null, 0, 0),
      fit: engine.fit(),
    };
  },
  async refine(engine) {
    return { ranges: engine.refineRanges() };
  },
  // The planes after `replayed` events (all: the finished paving), with
  // the asked point's mark and curve.
  async show(engine, m) {
    const replaying = m.replayed < m.events;
    return {
      parameter: engine.parameterScene(m.replayed, m.answer ?? null, m.view),
      data: engine.dataScene(replaying ? m.replayed : -1, replaying ? null : (m.answer ?? null), m.t1, m.t2),
      replay: replaying ? engine.replayPoint(m.replayed) : null,
    };
  },
  async ask(engine, m) {
    const answer = engine.askAt(m.x, m.y);
    return {
      answer,
      parameter: engine.parameterScene(m.replayed, answer.parameters, m.view),
      data: engine.dataScene(m.replayed < m.events ? m.replayed : -1, m.replayed < m.events ? null : answer.parameters, m.t1, m.t2),
    };
  },
  async readCsv(engine, m) {
    return engine.readCsv(m.name, m.bytes, true);
  },
  async csvText(engine, m) {
    return { text: engine.csvText(m.rows, m.comment) };
  },
  async numbers(engine, m) {
    return { values: m.texts.map((t) => engine.finiteNumber(String(t).trim())) };
  },
  async builtIn(engine) {
    return { rows: engine.builtInRows(), model: builtInModel };
  },
};

self.onmessage = async (event) => {
  const m = event.data;
  const engine = await ready;
  let reply;
  try {
    reply = await handlers[m.kind](engine, m);
  } catch (e) {
    // An abort (the memory a worker may have is spent) leaves the engine
    // unusable: the page replaces this worker.
    reply = { error: `the engine stopped (${e.message ?? e}): a coarser precision paves fewer boxes`, fatal: true };
  }
  self.postMessage({ id: m.id, ...reply });
};
