#!/usr/bin/env node
// The engine of the web page from a terminal, for checking it: sivia-cli's
// options that shape a paving, and the same report or JSON document (but
// for what drawing adds: no pictures, no "size" or "picture").
import { closeSync, openSync, readSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const program = 'sivia.mjs';
const usage = `Usage: node sivia.mjs [options]
Paves the parameter plane as sivia-cli does, with the engine of the web page.

Options:
  --epsilon E          Precision of the paving, a number above 0 (default 0.2).
  --rigorous           Paves with outward rounding and true infinities: a proof, not an estimate.
  --model TEXT         A model of your own, y(t) in the parameters named by --param and t.
  --param NAME=LO,HI   The initial range of a parameter; repeatable.
  --data FILE          Reads the measurements from a CSV file with the columns t_lo,t_hi,y_lo,y_hi.
  --outliers Q         With --rigorous: a solution may miss up to Q of the measurements (default 0).
  --time-pieces N      With --model: each time window is contracted in N pieces, 1 to 256.
  --max-boxes N        Stops after contracting N boxes, 1 to 10^12.
  --json               Writes one JSON document instead of the plain reports.
  -h, --help           Shows this help.
`;
const withValue = new Set(['epsilon', 'model', 'param', 'data', 'outliers', 'time-pieces', 'max-boxes']);
const flags = new Set(['rigorous', 'json', 'help']);

class Bad extends Error {}

// The command line as sivia-cli's parser reads it: --name value or
// --name=value, the last of a repeated option counting (but --param, which
// adds up); -h and its like as short options run together; everything
// after -- an argument. All of it is read before the first fault is named:
// a value missing or unexpected (the last of them), else the unknown names.
function parse(args) {
  const values = new Map();
  const set = new Set();
  const unknown = [];
  const positional = [];
  let wrongValue = null;
  for (let i = 0; i < args.length; ++i) {
    const arg = args[i];
    if (arg === '--') {
      positional.push(...args.slice(i + 1));
      break;
    }
    if (arg.startsWith('--')) {
      const equals = arg.indexOf('=');
      const name = arg.slice(2, equals < 0 ? undefined : equals);
      if (flags.has(name)) {
        if (equals >= 0) wrongValue = `Unexpected value after '--${name}'.`;
        else set.add(name);
      } else if (withValue.has(name)) {
        let value;
        if (equals >= 0) value = arg.slice(equals + 1);
        else if (i + 1 < args.length) value = args[++i];
        else {
          wrongValue = `Missing value after '--${name}'.`;
          continue;
        }
        set.add(name);
        if (!values.has(name)) values.set(name, []);
        values.get(name).push(value);
      } else {
        unknown.push(name);
      }
    } else if (arg.startsWith('-') && arg !== '-') {
      for (let pos = 1; pos < arg.length; ++pos) {
        if (arg[pos] !== 'h') {
          unknown.push(arg[pos]);
          continue;
        }
        set.add('help');
        if (arg[pos + 1] === '=') {
          wrongValue = "Unexpected value after '-h'.";
          break;
        }
      }
    } else {
      positional.push(arg);
    }
  }
  const wrong = wrongValue ??
    (unknown.length === 1 ? `Unknown option '${unknown[0]}'.` : unknown.length > 1 ? `Unknown options: ${unknown.join(', ')}.` : null);
  if (wrong !== null) throw new Bad(`${wrong} (see --help)`);
  return {
    isSet: (n) => set.has(n), value: (n) => (values.get(n) ?? []).at(-1), values: (n) => values.get(n) ?? [], positional,
  };
}

function wholeNumber(text, lo, hi) {
  if (!/^[0-9]{1,9}$/.test(text)) return null;
  const v = Number(text);
  return v >= lo && v <= hi ? v : null;
}

// The request, checked in sivia-cli's order and words.
function requestOf(engine, o) {
  const request = { params: o.values('param'), rigorous: o.isSet('rigorous') };
  const epsilon = o.value('epsilon') ?? '0.2';
  request.epsilon = engine.finiteNumber(epsilon.trim());
  if (request.epsilon === null || !(request.epsilon > 0))
    throw new Bad(`--epsilon '${epsilon}': a finite number greater than 0 is accepted`);
  if (request.epsilon < 0.001)
    process.stderr.write(`${program}: warning: --epsilon ${epsilon} is very small; the paving grows quickly as epsilon shrinks\n`);
  if (o.isSet('max-boxes')) {
    const text = o.value('max-boxes');
    request.maxBoxes = /^[0-9]{1,13}$/.test(text) ? Number(text) : 0;
    if (request.maxBoxes < 1 || request.maxBoxes > 1e12)
      throw new Bad(`--max-boxes '${text}': a whole number from 1 to 1000000000000 is accepted`);
  }
  if (o.isSet('model')) {
    request.model = o.value('model');
    request.rigorous = true;
    if (o.isSet('time-pieces')) {
      request.timePieces = wholeNumber(o.value('time-pieces'), 1, 256);
      if (request.timePieces === null)
        throw new Bad(`--time-pieces '${o.value('time-pieces')}': a whole number from 1 to 256 is accepted`);
    }
  } else if (o.isSet('time-pieces')) {
    throw new Bad('--time-pieces: only with --model');
  }
  if (o.isSet('data') && o.value('data') === '') throw new Bad("--data '': a file path is accepted");
  if (o.isSet('outliers')) {
    if (!request.rigorous) throw new Bad('--outliers: only the proven paving (--rigorous) can leave measurements out');
    request.outliers = wholeNumber(o.value('outliers'), 0, 999999);
    if (request.outliers === null) throw new Bad(`--outliers '${o.value('outliers')}': a whole number from 0 is accepted`);
  }
  if (o.isSet('data')) {
    const path = o.value('data');
    // The engine reads the file as sivia-cli does, a buffer at a time and
    // no further than its first fault (a NUL, a line too long, too many
    // measurements), and says why it cannot, from the error's code.
    let fd = -1, unreadable = '';
    try {
      fd = openSync(path, 'r');
    } catch (e) {
      unreadable = e.code ?? 'EIO';
    }
    const readInto = (view) => {
      try {
        return readSync(fd, view, 0, view.length, null);
      } catch (e) {
        return e.code ?? 'EIO';
      }
    };
    let read;
    try {
      read = engine.readCsv(path, readInto, unreadable);
    } finally {
      if (fd >= 0) closeSync(fd);
    }
    if (read.error !== undefined) throw new Bad(read.error);
    request.rows = read.rows;
  }
  return request;
}

function write(text) {
  return new Promise((resolve) => {
    process.stdout.on('error', () => resolve(false));
    process.stdout.write(text, (error) => resolve(!error));
  });
}

async function main() {
  // The engine's loader, built for pages and Node alike, looks for these.
  globalThis.require = createRequire(import.meta.url);
  globalThis.__dirname = dirname(fileURLToPath(import.meta.url));
  const { default: createEngine } = await import('./sivia_engine.mjs');
  let o;
  try {
    o = parse(process.argv.slice(2));
  } catch (e) {
    if (!(e instanceof Bad)) throw e;
    process.stderr.write(`${program}: ${e.message}\n`);
    return 2;
  }
  if (o.isSet('help')) return (await write(usage)) ? 0 : 1;
  if (o.positional.length > 0) {
    process.stderr.write(`${program}: unexpected argument '${o.positional[0]}': only options are accepted\n`);
    return 2;
  }
  // An engine that cannot start, or that aborts (its memory spent), ends
  // the program with one line, not the runtime's dump of itself.
  const engine = await createEngine({
    printErr: () => {},
    onAbort: (what) => {
      process.stderr.write(`${program}: the engine failed: ${what}\n`);
      process.exit(1);
    },
  });
  let request, result;
  try {
    request = requestOf(engine, o);
    result = engine.documentJson(request);
  } catch (e) {
    // What the engine cannot do (its memory spent, say) is said in one
    // line too, not left to the runtime.
    process.stderr.write(`${program}: ${e instanceof Bad ? e.message : `the engine failed: ${e?.message ?? e}`}\n`);
    return e instanceof Bad ? 2 : 1;
  }
  if (result.error !== undefined) {
    process.stderr.write(`${program}: ${result.error}\n`);
    return result.error.startsWith('cannot') ? 1 : 2;
  }
  for (const note of result.notes) process.stderr.write(`${program}: ${note}\n`);
  const presses = JSON.parse(result.text).presses;
  const out = o.isSet('json') ? result.text + '\n' : presses.map((p) => p.report + '\n').join('');
  if (!(await write(out))) {
    process.stderr.write(`${program}: cannot write standard output\n`);
    return 1;
  }
  // As sivia-cli: 3 when a budget stopped the paving.
  return presses.some((p) => p.stopped_by !== undefined) ? 3 : 0;
}

process.exitCode = await main();
