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

function run(command, args, cwd) {
  return spawnSync(command, args, { cwd, encoding: 'utf8', maxBuffer: 1 << 30 });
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
  [['--model', 'a'], '--model: name 1 to 6 parameters with --param NAME=LO,HI'],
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
