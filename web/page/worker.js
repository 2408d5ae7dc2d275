// The engine on a thread of its own: the page never waits for a paving.
// Messages are answered in order; the page replaces this worker when a
// newer change comes while it is busy.
import createEngine from './sivia_engine.mjs';

const ready = createEngine();
const builtInModel = '20*exp(-p1*t) - 8*exp(-p2*t)';

// The parameter plane's scenes, one for each pair of the plot (the first
// two parameters, a pair chosen, or every pair), each with the asked point
// marked as seen through its own view.
function parameterScenes(engine, plot, replayed, answer, views) {
  return plot.pairs.map(([h, v], i) => engine.parameterScene(replayed, answer, views?.[i] ?? null, h, v));
}

const handlers = {
  // The controls' texts are checked by the engine, as the desktop window's are.
  async pave(engine, m) {
    const summary = engine.pave(m.state);
    if (summary.error) return { error: summary.error, ownModel: summary.ownModel };
    const events = summary.events;
    const plot = engine.plot(m.state.plot);
    return {
      summary,
      ownModel: summary.ownModel,
      plot,
      parameter: parameterScenes(engine, plot, events, null, null),
      data: engine.dataScene(-1, null, 0, 0),
      fit: engine.fit(m.state.plot),
    };
  },
  // Another plot of the same paving: its scenes and the views that fit them.
  async arrange(engine, m) {
    const plot = engine.plot(m.plot);
    return { plot, parameter: parameterScenes(engine, plot, m.replayed, m.answer ?? null, m.views), fit: engine.fit(m.plot) };
  },
  async refine(engine) {
    return { ranges: engine.refineRanges() };
  },
  // The planes after `replayed` events (all: the finished paving), with
  // the asked point's mark and curve.
  async show(engine, m) {
    const replaying = m.replayed < m.events;
    const plot = engine.plot(m.plot);
    return {
      parameter: parameterScenes(engine, plot, m.replayed, m.answer ?? null, m.views),
      data: engine.dataScene(replaying ? m.replayed : -1, replaying ? null : (m.answer ?? null), m.t1, m.t2),
      replay: replaying ? engine.replayPoint(m.replayed) : null,
    };
  },
  // A point asked on the plane of pair `pair` of the plot.
  async ask(engine, m) {
    const plot = engine.plot(m.plot);
    const [h, v] = plot.pairs[Math.min(m.pair, plot.pairs.length - 1)];
    const answer = engine.askAt(m.x, m.y, h, v);
    return {
      answer,
      parameter: parameterScenes(engine, plot, m.replayed, answer.parameters, m.views),
      data: engine.dataScene(m.replayed < m.events ? m.replayed : -1, m.replayed < m.events ? null : answer.parameters, m.t1, m.t2),
    };
  },
  async readCsv(engine, m) {
    // The engine reads through a function, as the Node entry hands it a file.
    let at = 0;
    const read = (view) => {
      const n = Math.min(view.length, m.bytes.length - at);
      view.set(m.bytes.subarray(at, at + n));
      at += n;
      return n;
    };
    return engine.readCsv(m.name, read, '');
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
