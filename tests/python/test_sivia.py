"""`import sivia`: the same request as sivia-cli, the same bits, and a
module that behaves in Python (errors, the lock, Ctrl-C, pickling)."""
import _thread
import json
import os
import pickle
import signal
import subprocess
import threading
import time

import numpy as np
import pytest

import sivia

CLI = os.environ["SIVIA_CLI"]
DATA = os.path.join(os.environ["SIVIA_SOURCE"], "docs", "decay.csv")


def cli_json(tmp_path, *args):
    """sivia-cli's hull, counts, and boxes (from --boxes: shortest decimals
    that read back exactly) for the same request."""
    listed = tmp_path / "boxes.csv"
    out = subprocess.run([CLI, "--out", str(tmp_path / "out"), "--json", "--presses", "1", "--boxes", str(listed),
                          *args], capture_output=True, text=True, check=True).stdout
    press = json.loads(out)["presses"][0]
    hull = json.loads(out).get("P") or press["P"]
    rows = [line.split(",") for line in listed.read_text().splitlines()[1:]]
    boxes = np.array([[float(v) for v in row[:-1]] for row in rows]).reshape(len(rows), -1, 2)
    inside = np.array([row[-1] == "true" for row in rows])
    return [(float.fromhex(c["inf"]), float.fromhex(c["sup"])) for c in hull["components"]], press["counts"], \
        boxes, inside


def cli_error(*args):
    run = subprocess.run([CLI, "--out", "/nonexistent/never", *args], capture_output=True, text=True)
    assert run.returncode == 2
    return run.stderr.removeprefix("sivia-cli: ").rstrip("\n")


MODEL = "a*exp(-k*t) + c"
PARAMS = {"a": (0, 30), "k": (0.01, 2), "c": (-5, 5)}
CLI_PARAMS = ["--param", "a=0,30", "--param", "k=0.01,2", "--param", "c=-5,5"]

SAME_REQUESTS = [
    (dict(epsilon=0.05), ["--epsilon", "0.05"]),
    (dict(engine="proven", epsilon=0.01, threads=1), ["--rigorous", "--epsilon", "0.01", "--threads", "1"]),
    (dict(engine="proven", epsilon=0.05, outliers=1, threads=3),
     ["--rigorous", "--epsilon", "0.05", "--outliers", "1", "--threads", "3"]),
    (dict(model=MODEL, data=DATA, params=PARAMS, epsilon=0.2), ["--model", MODEL, "--data", DATA, "--epsilon", "0.2"]
     + CLI_PARAMS),
]


@pytest.mark.parametrize("kwargs,args", SAME_REQUESTS)
def test_the_boxes_hull_and_counts_are_sivia_clis_bit_for_bit(tmp_path, kwargs, args):
    result = sivia.pave(**kwargs)
    hull, counts, boxes, inside = cli_json(tmp_path, *args)
    assert list(result.hull.values()) == hull
    assert np.array_equal(result.boxes, boxes) and np.array_equal(result.inside, inside)
    for name, value in counts.items():
        assert result.counts[name] == value, name
    assert result.complete and result.stopped_by is None
    assert result.boxes.shape == (counts["accepted"] + counts.get("inside", 0), len(hull), 2)
    assert result.inside.sum() == counts.get("inside", 0)
    # Every box lies in the hull, and the hull is theirs.
    assert np.all(result.boxes[:, :, 0] >= [h[0] for h in hull])
    assert np.all(result.boxes[:, :, 1] <= [h[1] for h in hull])


def without_the_picture_and_times(document):
    """The document but for what differs from run to run or is drawn:
    the pictures' size and paths, and the seconds taken."""
    document.pop("size", None)
    for press in document["presses"]:
        press.pop("picture", None)
        press["seconds"] = None
        press["report"] = press["report"].rsplit("Temps de calcul = ", 1)[0]
    return document


@pytest.mark.parametrize("kwargs,args", SAME_REQUESTS + [
    (dict(engine="proven", epsilon=0.01, max_boxes=40, ranges=True, threads=1),
     ["--rigorous", "--epsilon", "0.01", "--max-boxes", "40", "--ranges", "--threads", "1"]),
    (dict(model=MODEL, data=DATA, params={"a": (50, 60), "k": (0, 2), "c": (-5, 5)}, engine="proven"),
     ["--model", MODEL, "--data", DATA, "--rigorous", "--param", "a=50,60", "--param", "k=0,2", "--param", "c=-5,5"]),
    # A point parameter: its components' "wide" flags are sivia-cli's.
    (dict(model=MODEL, data=DATA, params={"a": (0, 30), "k": (0.3, 0.3), "c": (-5, 5)}, epsilon=0.1),
     ["--model", MODEL, "--data", DATA, "--epsilon", "0.1", "--param", "a=0,30", "--param", "k=0.3,0.3",
      "--param", "c=-5,5"]),
    (dict(params={"p1": (0.35, 0.35), "p2": (-1000, 1000)}, engine="proven", epsilon=0.01),
     ["--rigorous", "--epsilon", "0.01", "--param", "p1=0.35,0.35"]),
])
def test_the_document_is_sivia_clis(tmp_path, kwargs, args):
    result = sivia.pave(**kwargs)
    run = subprocess.run([CLI, "--out", str(tmp_path), "--json", "--presses", "1", *args], capture_output=True,
                         text=True)
    assert run.returncode in (0, 3), run.stderr
    theirs = without_the_picture_and_times(json.loads(run.stdout))
    mine = json.loads(result.to_json())
    assert "size" not in mine and "picture" not in mine["presses"][0]
    assert mine["presses"][0]["seconds"] == result.seconds
    assert without_the_picture_and_times(mine) == theirs
    # What was pickled gives the same document.
    assert pickle.loads(pickle.dumps(result)).to_json() == result.to_json()


# Where sivia-cli's message is the request's own, it is the same word for
# word; where sivia-cli refuses the option's text first, the request's.
BAD = [
    (dict(engine="estimated", outliers=1), ["--outliers", "1"]),
    (dict(engine="proven", outliers=10), ["--rigorous", "--outliers", "10"]),
    (dict(model="a*q", params={"a": (0, 1)}), ["--model", "a*q", "--param", "a=0,1"]),
    (dict(model="a*t", params={"a": (0, 1)}, time_pieces=0), "--time-pieces: a whole number from 1 to 256 is accepted"),
    (dict(epsilon=0), "epsilon 0: a finite number greater than 0 is accepted"),
    (dict(params={"a": (0, 1)}), "--param: the built-in model takes p1 and p2"),
    (dict(model="a*t", params={"a": (1, 0)}), "--param a: finite LO <= HI is accepted"),
    (dict(engine="exact"), 'engine: "estimated" or "proven", not "exact"'),
    (dict(threads=0.5), "--threads: a whole number from 1 to {} is accepted".format(sivia._sivia.max_threads)),
]


@pytest.mark.parametrize("kwargs,expected", BAD)
def test_bad_input_raises_value_error_with_sivia_clis_message(kwargs, expected):
    with pytest.raises(ValueError) as raised:
        sivia.pave(**kwargs)
    assert str(raised.value) == (expected if isinstance(expected, str) else cli_error(*expected))


def test_data_as_a_path_an_array_a_list_or_a_frame_is_the_same():
    array = sivia.read_data(DATA)
    assert array.shape[1] == 4
    first = sivia.pave(model=MODEL, data=DATA, params=PARAMS, epsilon=0.3)
    for kind, data in tables(array):
        assert sivia.pave(model=MODEL, data=data, params=PARAMS, epsilon=0.3).hull == first.hull, kind
    assert sivia.builtin_data().shape == (10, 4)
    with pytest.raises(ValueError):
        sivia.read_data("/nonexistent.csv")


def tables(rows):
    """The rows as each kind of table pave() takes: an array, a list and,
    where pandas is there, a DataFrame (its columns in another order)."""
    kinds = [("array", rows), ("list", rows.tolist())]
    try:
        import pandas
    except ImportError:
        return kinds
    frame = pandas.DataFrame(rows, columns=["t_lo", "t_hi", "y_lo", "y_hi"])
    return kinds + [("DataFrame", frame[["y_hi", "t_lo", "y_lo", "t_hi"]])]


def refusal(**kwargs):
    """What pave(**kwargs) raises, or None if it returns. Rows that reach
    an engine may never let it end (a NaN): one that has not ended in a
    minute fails the test rather than hanging it."""
    ended = []

    def run():
        try:
            sivia.pave(**kwargs)
            ended.append(None)
        except Exception as raised:
            ended.append(raised)

    paving = threading.Thread(target=run, daemon=True)
    paving.start()
    paving.join(60)
    assert ended, "pave() has not ended"
    return ended[0]


# A row the CSV reader refuses: (row, column, value) in the built-in table.
BAD_ROWS = [
    ("a NaN bound", (3, 2, np.nan), "y_lo nan is not finite"),
    ("a NaN time", (2, 1, np.nan), "t_hi nan is not finite"),
    ("an infinite time", (0, 0, -np.inf), "t_lo -inf is not finite"),
    ("a lower time above its upper", (4, 0, 7.5), "t_lo 7.5 is above t_hi 7"),
    ("a lower output above its upper", (9, 2, 2.25), "y_lo 2.25 is above y_hi 2"),
]


@pytest.mark.parametrize("what,change,says", BAD_ROWS, ids=[b[0] for b in BAD_ROWS])
def test_a_row_the_csv_reader_refuses_is_a_value_error_in_its_words_from_any_table(tmp_path, what, change, says):
    rows = sivia.builtin_data()
    row, column, value = change
    rows[row, column] = value
    csv = tmp_path / "rows.csv"
    csv.write_text("t_lo,t_hi,y_lo,y_hi\n" + "".join(",".join(repr(float(v)) for v in r) + "\n" for r in rows))
    # The file names its line (the header is line 1), in sivia-cli as in read_data.
    with pytest.raises(ValueError) as raised:
        sivia.read_data(csv)
    assert str(raised.value) == "{}:{}: {}".format(csv, row + 2, says)
    assert cli_error("--data", str(csv)) == str(raised.value)
    # A table names its row, counted from 1 as the file's are.
    for kind, data in tables(rows):
        for model in ({}, dict(model=MODEL, params=PARAMS, engine="proven")):
            raised = refusal(data=data, max_boxes=1000, **model)
            assert isinstance(raised, ValueError), kind
            assert str(raised) == "row {}: {}".format(row + 1, says), kind


@pytest.mark.parametrize("data,says", [
    (np.zeros((3, 3)), "data: an N×4 array of t_lo, t_hi, y_lo, y_hi"),
    (np.zeros(4), "data: an N×4 array of t_lo, t_hi, y_lo, y_hi"),
    (np.zeros((0, 4)), "no measurements"),
])
def test_a_table_of_another_shape_or_size_is_a_value_error(data, says):
    with pytest.raises(ValueError) as raised:
        sivia.pave(data=data)
    assert str(raised.value) == says


# A paving far longer than any test's budget (one thread, at 1e-6): what
# stops it well before its budget does is what a test proves, however busy
# the machine.
UNENDING = dict(engine="proven", epsilon=1e-6, threads=1)


def test_other_threads_run_while_it_paves_and_one_can_interrupt_it():
    # The counting starts once the paving has told its first progress; the
    # counter then interrupts it as Ctrl-C would. A paving that kept the
    # lock would let it count only while a progress is told, and hear the
    # interrupt only once its budget had ended it.
    paving = threading.Event()
    counted = []

    def count():
        paving.wait()
        for k in range(100):
            counted.append(k)
            time.sleep(0.001)
        _thread.interrupt_main()

    counter = threading.Thread(target=count)
    counter.start()
    budget = 120
    started = time.monotonic()
    try:
        with pytest.raises(KeyboardInterrupt):
            sivia.pave(**UNENDING, timeout=budget, progress=lambda n: paving.set())
    finally:
        paving.set()
        counter.join()
    assert len(counted) == 100
    assert time.monotonic() - started < budget / 2


# Ctrl-C, and KeyboardInterrupt raised with no signal, from another thread.
INTERRUPTS = [
    ("SIGINT", lambda: os.kill(os.getpid(), signal.SIGINT)),
    ("interrupt_main", _thread.interrupt_main),
]


@pytest.mark.parametrize("what,interrupt", INTERRUPTS, ids=[i[0] for i in INTERRUPTS])
def test_an_interrupt_raises_keyboard_interrupt_and_leaves_nothing_half_done(what, interrupt):
    budget = 120
    timer = threading.Timer(0.3, interrupt)
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            sivia.pave(**UNENDING, timeout=budget)
    finally:
        timer.cancel()
        timer.join()
    # Stopped by the interrupt, not by its budget.
    assert time.monotonic() - started < budget / 2
    # Ctrl-C is Python's own again, and the next paving runs whole.
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
    assert sivia.pave(epsilon=0.05).complete


def test_sigint_after_a_paving_raises_keyboard_interrupt_again():
    sivia.pave(epsilon=0.05)
    sivia.pave(engine="proven", epsilon=0.05, threads=2)
    with pytest.raises(KeyboardInterrupt):
        os.kill(os.getpid(), signal.SIGINT)
        for _ in range(1000):  # Python's handler raises here, at once
            time.sleep(0.01)


def test_a_result_pickles():
    result = sivia.pave(engine="proven", epsilon=0.05, ranges=True)
    again = pickle.loads(pickle.dumps(result))
    assert again.hull == result.hull and again.ranges == result.ranges
    assert np.array_equal(again.boxes, result.boxes) and np.array_equal(again.inside, result.inside)
    # The ranges bracket each extreme inside the hull.
    for name, (lo, hi) in result.hull.items():
        r = result.ranges[name]
        assert lo <= r["min"][0] <= r["min"][1] and r["max"][0] <= r["max"][1] <= hi


def test_progress_hears_the_contractions_and_what_it_raises_stops_the_paving():
    class Enough(Exception):
        pass

    heard = []

    def listen(contractions):
        heard.append(contractions)
        if len(heard) == 3:
            raise Enough(contractions)

    budget = 120
    started = time.monotonic()
    with pytest.raises(Enough) as raised:
        sivia.pave(**UNENDING, timeout=budget, progress=listen)
    # Told the contractions as they grow; never again once it raised; the
    # paving stopped by it, not by its budget.
    assert heard == sorted(heard) and heard[0] > 0 and len(set(heard)) == 3
    assert len(heard) == 3 and raised.value.args == (heard[-1],)
    assert time.monotonic() - started < budget / 2

    # Or a tqdm bar, when asked, that counts the same boxes.
    pytest.importorskip("tqdm")
    bar = sivia.pave(**UNENDING, timeout=0.6, progress=True)
    assert bar.stopped_by == "timeout"


def test_the_notebook_runs_and_draws_its_figures(monkeypatch):
    # The kernel draws inline, as in a notebook, not with the tests' backend.
    monkeypatch.delenv("MPLBACKEND", raising=False)
    nbformat = pytest.importorskip("nbformat")
    nbclient = pytest.importorskip("nbclient")
    docs = os.path.join(os.environ["SIVIA_SOURCE"], "docs")
    notebook = nbformat.read(os.path.join(docs, "notebook.ipynb"), as_version=4)
    nbclient.NotebookClient(notebook, timeout=120, kernel_name="python3",
                            resources={"metadata": {"path": docs}}).execute()
    outputs = [o for cell in notebook.cells if cell.cell_type == "code" for o in cell.outputs]
    assert not [o for o in outputs if o.output_type == "error"]
    assert any("image/png" in o.get("data", {}) for o in outputs)
    printed = "".join(o.get("text", "") for o in outputs if o.output_type == "stream")
    assert all(f"{name}: min in [" in printed for name in ("a", "k", "c"))


def test_pavings_from_several_threads_at_once_are_each_their_own():
    alone = sivia.pave(engine="proven", epsilon=0.005, threads=2)
    results = [None] * 3
    workers = [threading.Thread(target=lambda k=k: results.__setitem__(k, sivia.pave(
        engine="proven", epsilon=0.005, threads=2))) for k in range(3)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    for r in results:
        assert r.hull == alone.hull and np.array_equal(r.boxes, alone.boxes)
