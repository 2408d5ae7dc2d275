// The WebAssembly engine against the native one: the Node entry's JSON
// document is sivia-cli's, bit for bit in every bound, but for the times
// and the pictures that only sivia-cli draws.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { built, docs, siviaCli } from './common.mjs';

const entry = join(built, 'sivia.mjs');

// A minute at most: a program that reads for ever fails its test, and
// ends, instead of hanging it.
function run(command, args, cwd) {
  return spawnSync(command, args, { cwd, encoding: 'utf8', maxBuffer: 1 << 30, timeout: 60000, killSignal: 'SIGKILL' });
}

// Times aside: "seconds" and the report's last line; pictures aside.
function comparable(text) {
  const d = JSON.parse(text);
  delete d.size;
  for (const p of d.presses) {
    delete p.seconds;
    delete p.picture;
    p.report = p.report.replace(/Temps de calcul = .*$/, 'Temps de calcul = ');
  }
  return d;
}

const requests = [
  ['estimated, the built-in problem', ['--epsilon', '0.05']],
  ['proven', ['--rigorous', '--epsilon', '0.01']],
  ['proven, one outlier, a box of its own', ['--rigorous', '--outliers', '1', '--param', 'p1=-2,2', '--param', 'p2=-1,1']],
  ['a model on a data file', ['--model', 'a*exp(-k*t) + c', '--param', 'a=0,30', '--param', 'k=0,1', '--param', 'c=-5,5',
    '--data', join(docs, 'decay.csv'), '--epsilon', '0.5']],
  ['a model with time windows in pieces', ['--model', 'a*exp(-k*t) + c', '--param', 'a=0,20', '--param', 'k=0,1',
    '--param', 'c=0,5', '--data', join(docs, 'windowed.csv'), '--epsilon', '0.4', '--time-pieces', '4']],
  ['the built-in model on a data file', ['--epsilon', '0.02', '--data', join(docs, 'simulated.csv')]],
  ['stopped by its budget', ['--rigorous', '--epsilon', '0.001', '--max-boxes', '500']],
  ['a model no parameter explains', ['--model', 'a', '--param', 'a=100,200', '--data', join(docs, 'decay.csv')]],
  // Each function of the model language, paved finely enough that a
  // platform's own exp or sin would show in the last bits of a box.
  ...[
    ['exp', 'a*exp(-k*t) + c', ['a=0,30', 'k=0,1', 'c=-5,5'], '0.02'],
    ['log', 'a*exp(-k*t) + log(c)', ['a=0,30', 'k=0,1', 'c=0.1,10'], '0.02'],
    ['sqrt', 'a*exp(-k*t) + sqrt(c)', ['a=0,30', 'k=0,1', 'c=0,10'], '0.02'],
    ['sin', 'a*exp(-k*t) + c + d*sin(t)', ['a=0,30', 'k=0,1', 'c=-5,5', 'd=-1,1'], '0.05'],
    ['cos and pi', 'a*exp(-k*t) + c + d*cos(pi*t/4)', ['a=0,30', 'k=0,1', 'c=-5,5', 'd=-1,1'], '0.04'],
    ['atan', 'a*(1.6 - atan(k*t)) + c', ['a=0,30', 'k=0,5', 'c=-5,5'], '0.02'],
    ['tanh', 'a*(1 - tanh(k*t)) + c', ['a=0,30', 'k=0,1', 'c=-5,5'], '0.02'],
    ['whole powers', 'a*(1 + k*t)^-3 + c + 0*t^2', ['a=0,30', 'k=0,1', 'c=-5,5'], '0.01'],
    ['abs', 'a*exp(-abs(k)*t) + c', ['a=0,30', 'k=-1,1', 'c=-5,5'], '0.02'],
    ['tan', 'a*exp(-k*t) + c + tan(k*t/40)', ['a=0,30', 'k=0,1', 'c=-5,5'], '0.02'],
    ['atan2', 'a*exp(-k*t) + 2*atan2(c, 2 - k)', ['a=0,30', 'k=0,1', 'c=-5,5'], '0.02'],
    ['min and max', 'max(a*exp(-k*t), 0) + min(c, 3)', ['a=0,30', 'k=0,1', 'c=-5,5'], '0.02'],
    ['powers of any exponent', 'a*(2^(-k*t))^1.5 + c', ['a=0,30', 'k=0,1', 'c=-5,5'], '0.02'],
  ].map(([name, model, params, epsilon]) => [`a model with ${name}`,
    ['--model', model, ...params.flatMap((p) => ['--param', p]), '--data', join(docs, 'decay.csv'), '--epsilon', epsilon]]),
];

for (const [name, args] of requests) {
  test(`the Node entry writes sivia-cli's document: ${name}`, () => {
    const folder = mkdtempSync(join(tmpdir(), 'sivia-web-'));
    try {
      // One thread: a budget-stopped paving stops at the same box.
      const native = run(siviaCli, ['--json', '--threads', '1', ...args], folder);
      // 3: a budget stopped the paving.
      const status = args.includes('--max-boxes') ? 3 : 0;
      assert.equal(native.status, status, native.stderr);
      const web = run('node', [entry, '--json', ...args], folder);
      assert.equal(web.status, status, web.stderr);
      assert.deepEqual(comparable(web.stdout), comparable(native.stdout));
      // What standard error says of the paving (a budget's stop, an empty
      // paving), word for word.
      assert.equal(web.stderr.replaceAll('sivia.mjs: ', 'sivia-cli: '), native.stderr);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

test("a data file's bytes reach the engine as they are: a byte-order mark, CRLF, a NUL", () => {
  const folder = mkdtempSync(join(tmpdir(), 'sivia-web-'));
  try {
    const table = readFileSync(join(docs, 'simulated.csv'));
    const cases = [
      ['bom.csv', Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), table]), 0],
      ['crlf.csv', Buffer.from(table.toString('latin1').replace(/\n/g, '\r\n'), 'latin1'), 0],
      ['nul.csv', Buffer.concat([table, Buffer.from([0])]), 2],
      ['latin1.csv', Buffer.concat([Buffer.from('# caf\xe9\n', 'latin1'), table]), 0],
    ];
    for (const [name, bytes, status] of cases) {
      writeFileSync(join(folder, name), bytes);
      const args = ['--json', '--epsilon', '0.1', '--data', join(folder, name)];
      const native = run(siviaCli, ['--threads', '1', ...args], folder);
      const web = run('node', [entry, ...args], folder);
      assert.equal(native.status, status, `${name}: ${native.stderr}`);
      assert.equal(web.status, status, `${name}: ${web.stderr}`);
      if (status === 0) assert.deepEqual(comparable(web.stdout), comparable(native.stdout), name);
      else assert.equal(web.stderr.replace(/^sivia\.mjs: /, ''), native.stderr.replace(/^sivia-cli: /, ''), name);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the Node entry writes the reports without --json', () => {
  const web = run('node', [entry, '--rigorous', '--epsilon', '0.5']);
  assert.equal(web.status, 0, web.stderr);
  assert.match(web.stdout, /^SIVIA without Reduction;/);
  assert.equal(web.stdout.match(/Temps de calcul/g).length, 2);
});

const refused = [
  [['--epsilon', 'x'], "--epsilon 'x': a finite number greater than 0 is accepted"],
  [['--epsilon', '-1'], "--epsilon '-1': a finite number greater than 0 is accepted"],
  [['--bogus'], "Unknown option 'bogus'. (see --help)"],
  [['--epsilon'], "Missing value after '--epsilon'. (see --help)"],
  [['--outliers', '1'], '--outliers: only the proven paving (--rigorous) can leave measurements out'],
  [['--param', 'q=0,1'], "--param 'q=0,1': p1=LO,HI or p2=LO,HI with finite LO <= HI is accepted"],
  [['--time-pieces', '4'], '--time-pieces: only with --model'],
  [['--max-boxes', '0'], "--max-boxes '0': a whole number from 1 to 1000000000000 is accepted"],
  [['--model', 'a*', '--param', 'a=0,1'], '--model: column 3: the expression ends too soon'],
  [['--model', 'a'], '--model: name 1 to 12 parameters with --param NAME=LO,HI'],
  [['--data', '/nonexistent/table.csv'], '/nonexistent/table.csv: cannot be read (No such file or directory)'],
  [['--data', docs], `${docs}: cannot be read (Is a directory)`],
  [['--data', join(docs, '..', 'README.md')], `${join(docs, '..', 'README.md')}:3: unknown column`],
];

test('bad input: one clear line from each program, exit 2, nothing on standard output', () => {
  for (const [args, message] of refused) {
    const web = run('node', [entry, ...args]);
    assert.equal(web.status, 2, `${args.join(' ')}: ${web.stderr}`);
    assert.equal(web.stdout, '');
    assert.ok(web.stderr.startsWith(`sivia.mjs: ${message}`), `${args.join(' ')}: ${web.stderr}`);
    const native = run(siviaCli, args);
    assert.equal(native.status, 2, args.join(' '));
    assert.ok(native.stderr.includes(message.split(':')[0]), `${args.join(' ')}: sivia-cli says ${native.stderr}`);
  }
});

const sum = (n, term) => Array.from({ length: n }, (_, i) => term(i)).join('+');

// Each program run on the same arguments: the same exit status, the same
// standard error (but for the program's name) and, when it paves, the same
// document. `check` says more of the document.
const alike = [
  ['--data /dev/zero: the first NUL ends the reading', ['--data', '/dev/zero'], 2],
  ['a model of 15,000 terms', ['--model', sum(15000, () => 'a'), '--param', 'a=0,1'], 0],
  // Near the longest argument the system passes (128 KiB).
  ['a model of 60,000 terms', ['--model', sum(60000, () => 'a'), '--param', 'a=0,1'], 0],
  ['a model past the operations a program holds, with its forms',
    ['--model', sum(600, (i) => `exp(-a*t + ${i})`), '--param', 'a=0,1'], 2],
  ['an empty paving: its hull is empty, and so is each component', ['--epsilon', '0.5', '--data', join(docs, 'decay.csv')], 0,
    (d) => assert.ok(d.presses[0].P.empty && d.presses[0].P.components.every((c) => c.empty && c.sup === '0x0p+0'))],
  ['an empty paving of a model', ['--model', 'a', '--param', 'a=100,200', '--data', join(docs, 'decay.csv')], 0,
    (d) => assert.ok(d.presses[0].P.empty && d.presses[0].P.components.every((c) => c.empty && c.sup === '0x0p+0'))],
  ['the last of a repeated option counts', ['--epsilon', '0.05', '--epsilon', '0.5', '--param', 'p1=-3,3', '--param', 'p1=0,1'], 0,
    (d) => assert.equal(d.epsilon, 0.5)],
  ['--json=1', ['--json=1'], 2],
  ['--time-pieces 0 without a model', ['--time-pieces', '0'], 2],
  ['--time-pieces 0 with a model', ['--model', 'a*t', '--param', 'a=0,1', '--time-pieces', '0'], 2],
  ['a value missing named before an unknown option', ['--bogus', '--epsilon'], 2],
  ['short options run together', ['-hx', '-y'], 2],
  ['-h with a value', ['-h=1'], 2],
  ['an argument that is no option', ['--epsilon', '0.3', 'x'], 2],
  ['-- ends the options', ['--', '--help'], 2],
];

for (const [name, args, status, check] of alike) {
  test(`the Node entry ends as sivia-cli does: ${name}`, () => {
    const native = run(siviaCli, ['--json', '--threads', '1', ...args]);
    const web = run('node', [entry, '--json', ...args]);
    assert.equal(native.status, status, `sivia-cli: ${native.error ?? native.signal ?? ''} ${native.stderr?.slice(0, 300)}`);
    assert.equal(web.status, status, `sivia.mjs: ${web.error ?? web.signal ?? ''} ${web.stderr?.slice(0, 300)}`);
    assert.equal(web.stderr.replaceAll('sivia.mjs: ', 'sivia-cli: '), native.stderr);
    if (status === 2) {
      assert.equal(web.stdout, '');
      assert.equal(web.stderr.split('\n').length, 2, web.stderr);
      return;
    }
    assert.deepEqual(comparable(web.stdout), comparable(native.stdout));
    check?.(JSON.parse(web.stdout));
  });
}
