"""`import sivia`: the same request as sivia-cli, the same bits, and a
module that behaves in Python (errors, the lock, Ctrl-C, pickling)."""
import _thread
import json
import os
import pickle
import re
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
    # A table is "data" and names its row, counted from 1 as the file's are.
    for kind, data in tables(rows):
        for model in ({}, dict(model=MODEL, params=PARAMS, engine="proven")):
            raised = refusal(data=data, max_boxes=1000, **model)
            assert isinstance(raised, ValueError), kind
            assert str(raised) == "data: row {}: {}".format(row + 1, says), kind


@pytest.mark.parametrize("data,says", [
    (np.zeros((3, 3)), "data: an N×4 array of t_lo, t_hi, y_lo, y_hi"),
    (np.zeros(4), "data: an N×4 array of t_lo, t_hi, y_lo, y_hi"),
    (np.zeros((0, 4)), "data: no measurements"),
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


# Models over named quantities: a rate whose substrate S is measured within
# bounds (an interval input), and two compartments measured at the same
# times, some rows measuring one of them (empty cells).
def enzyme_csv():
    lines = ["# v = 1.2 S / (2 + S), S within 5%, v within 0.03", "S_lo,S_hi,v_lo,v_hi"]
    for s in (0.5, 1.0, 2.0, 4.0, 8.0, 16.0):
        v = 1.2 * s / (2 + s)
        lines.append(",".join(repr(x) for x in (s * 0.95, s * 1.05, v - 0.03, v + 0.03)))
    return "\n".join(lines) + "\n"


TWO_CSV = "t,x1_lo,x1_hi,x2_lo,x2_hi\n0.5,6.8,7.3,,\n1,4.7,5.2,1.3,1.6\n2,2.3,2.7,0.65,0.8\n4,,,0.15,0.2\n"
ENZYME = "v = Vmax*S/(Km + S)"
ENZYME_PARAMS = {"Vmax": (0, 3), "Km": (0, 10)}
TWO = ["x1 = 10*exp(-a*t)", "x2 = 10*a/(b - a)*(exp(-a*t) - exp(-b*t))"]
TWO_PARAMS = {"a": (0.1, 2), "b": (2.01, 10)}


def columns_of(csv):
    """A CSV table's columns by header field, NaN where a cell is empty."""
    lines = [line for line in csv.splitlines() if line and not line.startswith("#")]
    fields = lines[0].split(",")
    cells = [line.split(",") for line in lines[1:]]
    return {f: np.array([float(row[i]) if row[i] else np.nan for row in cells]) for i, f in enumerate(fields)}


def cli_model(model):
    """A model as sivia-cli's --model options: one a text."""
    return [arg for text in ([model] if isinstance(model, str) else model) for arg in ("--model", text)]


def cli_params(params):
    return [arg for name, (lo, hi) in params.items() for arg in ("--param", "{}={},{}".format(name, lo, hi))]


# (what, CSV, model, params, the other keyword arguments, the inputs and outputs)
NAMED = [
    ("an interval input", enzyme_csv(), ENZYME, ENZYME_PARAMS, dict(epsilon=0.05), ["S"], ["v"]),
    ("an interval input and a constraint", enzyme_csv(), [ENZYME, "Km <= 1.9"], ENZYME_PARAMS,
     dict(epsilon=0.05, threads=2), ["S"], ["v"]),
    ("two outputs with empty cells", TWO_CSV, TWO, TWO_PARAMS, dict(epsilon=0.01), ["t"], ["x1", "x2"]),
    ("two outputs in one text", TWO_CSV, "\n".join(TWO), TWO_PARAMS, dict(epsilon=0.01, outliers=1), ["t"],
     ["x1", "x2"]),
]


def cli_args(kwargs):
    flags = {"epsilon": "--epsilon", "threads": "--threads", "outliers": "--outliers"}
    return [arg for name, value in kwargs.items() for arg in (flags[name], str(value))]


@pytest.mark.parametrize("what,csv,model,params,kwargs,inputs,outputs", NAMED, ids=[n[0] for n in NAMED])
def test_a_model_of_named_quantities_is_sivia_clis_bit_for_bit(tmp_path, what, csv, model, params, kwargs,
                                                               inputs, outputs):
    data = tmp_path / "data.csv"
    data.write_text(csv)
    args = ["--data", str(data), *cli_model(model), *cli_params(params), *cli_args(kwargs)]
    result = sivia.pave(model=model, data=data, params=params, **kwargs)
    hull, counts, boxes, inside = cli_json(tmp_path, *args)
    assert list(result.hull.values()) == hull
    assert np.array_equal(result.boxes, boxes) and np.array_equal(result.inside, inside)
    assert {name: result.counts[name] for name in counts} == counts
    assert result.inputs == inputs and result.outputs == outputs
    # The engine's rows: one a measured output of a row.
    columns = columns_of(csv)
    assert len(result.data) == sum(int(np.sum(~np.isnan(columns[o + "_lo"]))) for o in outputs)
    # The document is sivia-cli's, its inputs, outputs and constraints too.
    run = subprocess.run([CLI, "--out", str(tmp_path / "doc"), "--json", "--presses", "1", *args],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    theirs = json.loads(run.stdout)
    assert theirs["inputs"] == inputs and theirs["outputs"] == outputs
    assert ("constraints" in theirs) == bool(result.constraints)
    assert without_the_picture_and_times(json.loads(result.to_json())) == without_the_picture_and_times(theirs)


def in_memory(csv):
    """The CSV table as each form pave() takes in memory: a dict of its
    header's columns, a dict of (n, 2) arrays for the intervals and 1-D
    arrays for the exact values (both with NaN where a cell is empty), and,
    where pandas is there, a DataFrame of the header's columns (in another
    order, and None for an empty cell)."""
    columns = columns_of(csv)
    pairs = {}
    for field, values in columns.items():
        name = field[:-3] if field.endswith(("_lo", "_hi")) else field
        if name == field:
            pairs[name] = values
        elif name not in pairs:
            pairs[name] = np.column_stack([columns[name + "_lo"], columns[name + "_hi"]])
    kinds = [("dict of columns", columns), ("dict of (n, 2) arrays", pairs)]
    try:
        import pandas
    except ImportError:
        return kinds
    frame = pandas.DataFrame({f: [None if np.isnan(v) else v for v in values] for f, values in
                              reversed(columns.items())}, dtype=object)
    return kinds + [("DataFrame", frame)]


@pytest.mark.parametrize("what,csv,model,params,kwargs,inputs,outputs", NAMED, ids=[n[0] for n in NAMED])
def test_a_dict_or_a_frame_is_the_csv_table_it_holds(tmp_path, what, csv, model, params, kwargs, inputs, outputs):
    data = tmp_path / "data.csv"
    data.write_text(csv)
    read = sivia.pave(model=model, data=data, params=params, **kwargs)
    for kind, table in in_memory(csv):
        given = sivia.pave(model=model, data=table, params=params, **kwargs)
        assert given.hull == read.hull, kind
        assert np.array_equal(given.boxes, read.boxes) and np.array_equal(given.inside, read.inside), kind
        assert given.counts == read.counts and np.array_equal(given.data, read.data), kind
        assert (given.inputs, given.outputs) == (inputs, outputs), kind
        assert without_the_picture_and_times(json.loads(given.to_json())) == \
            without_the_picture_and_times(json.loads(read.to_json())), kind


def in_its_words(message, path):
    """sivia-cli's message of a file as pave() says it of a table in memory,
    which has no file: the file is "data", its line L (the header is line
    1) "data: row L - 1", its header the table's."""
    said = re.match(re.escape(path) + r"(?::(\d+))?: (.*)", message, re.S)
    if not said:
        return message
    line, what = said.groups()
    return "{}: {}".format("data" if line in (None, "1") else "data: row {}".format(int(line) - 1), what)


def columns_and_frame(columns):
    kinds = [("dict", columns)]
    try:
        import pandas
    except ImportError:
        return kinds
    return kinds + [("DataFrame", pandas.DataFrame(columns))]


# (what, CSV, model, params): a table sivia-cli refuses, refused in its words.
BAD_TABLES = [
    ("a quantity no relation uses", "S_lo,S_hi,v_lo,v_hi,w\n1,2,0.3,0.4,5\n", ENZYME, ENZYME_PARAMS),
    ("a row that measures no output", "S_lo,S_hi,v_lo,v_hi\n1,2,0.3,0.4\n2,3,,\n", ENZYME, ENZYME_PARAMS),
    ("a row that lacks an input", "S_lo,S_hi,v_lo,v_hi\n1,2,0.3,0.4\n,,0.5,0.6\n", ENZYME, ENZYME_PARAMS),
    ("a quantity that is a parameter", "Km,v\n1,0.3\n", ENZYME, ENZYME_PARAMS),
    ("half an interval named", "S_lo,v\n1,0.3\n", ENZYME, ENZYME_PARAMS),
    ("one bound of an interval given", "S_lo,S_hi,v\n1,2,0.3\n1,,0.4\n", ENZYME, ENZYME_PARAMS),
    ("the other bound of an interval given", "S_lo,S_hi,v\n1,2,0.3\n,2,0.4\n", ENZYME, ENZYME_PARAMS),
    ("a lower bound above its upper", "S_lo,S_hi,v\n1,2,0.3\n3,2,0.4\n", ENZYME, ENZYME_PARAMS),
    ("a row that gives nothing", "S_lo,S_hi,v\n1,2,0.3\n,,\n", ENZYME, ENZYME_PARAMS),
    ("a column that is not a name", "S_lo,S_hi,2v\n1,2,0.3\n", ENZYME, ENZYME_PARAMS),
    ("a quantity exact and an interval", "S,S_lo,S_hi,v\n1,1,2,0.3\n", ENZYME, ENZYME_PARAMS),
    ("an output the data lack", "S_lo,S_hi,v\n1,2,0.3\n", "u = Vmax*S", {"Vmax": (0, 3)}),
    ("a constraint that reads an input", "S_lo,S_hi,v\n1,2,0.3\n", [ENZYME, "Km <= S"], ENZYME_PARAMS),
    ("constraints alone", "S_lo,S_hi,v\n1,2,0.3\n", "Km <= 2", ENZYME_PARAMS),
    ("an outlier too many", "S_lo,S_hi,v\n1,2,0.3\n", [ENZYME], ENZYME_PARAMS),
]


@pytest.mark.parametrize("what,csv,model,params", BAD_TABLES, ids=[b[0] for b in BAD_TABLES])
def test_a_table_in_memory_is_refused_as_sivia_cli_refuses_its_csv(tmp_path, what, csv, model, params):
    data = tmp_path / "data.csv"
    data.write_text(csv)
    outliers = 1 if what == "an outlier too many" else 0
    said = cli_error("--data", str(data), *cli_model(model), *cli_params(params), "--outliers", str(outliers))
    with pytest.raises(ValueError) as raised:
        sivia.pave(model=model, data=data, params=params, outliers=outliers)
    assert str(raised.value) == said
    for kind, table in columns_and_frame(columns_of(csv)):
        with pytest.raises(ValueError) as raised:
            sivia.pave(model=model, data=table, params=params, outliers=outliers)
        assert str(raised.value) == in_its_words(said, str(data)), kind


# What a table in memory can be and a file cannot, in words of their own.
BAD_IN_MEMORY = [
    ("an infinite value", {"S": [[1, 2]], "v": [np.inf]}, "data: row 1: v inf is not finite"),
    ("an infinite bound", {"S": [[1, np.inf]], "v": [0.3]}, "data: row 1: S_hi inf is not finite"),
    ("columns of different lengths", {"S_lo": [1, 2], "S_hi": [2], "v": [0.3, 0.4]},
     "data: the columns are of different lengths: 'S_lo' 2, 'S_hi' 1"),
    ("an array of three dimensions", {"S": np.zeros((1, 2, 2)), "v": [0.3]},
     "data: column 'S': a 1-D array (exact values) or an (n, 2) array (intervals) is accepted"),
    ("an interval of three bounds", {"S": np.zeros((1, 3)), "v": [0.3]},
     "data: column 'S': a 1-D array (exact values) or an (n, 2) array (intervals) is accepted"),
    ("text", {"S": [[1, 2]], "v": ["fast"]}, "data: column 'v': numbers are accepted"),
    ("no quantity", {}, "data: no quantity is named"),
    ("no row", {"S": np.zeros((0, 2)), "v": []}, "data: no measurements"),
]


@pytest.mark.parametrize("what,data,says", BAD_IN_MEMORY, ids=[b[0] for b in BAD_IN_MEMORY])
def test_a_table_in_memory_that_no_file_could_be_is_a_value_error(what, data, says):
    with pytest.raises(ValueError) as raised:
        sivia.pave(model=ENZYME, data=data, params=ENZYME_PARAMS)
    assert str(raised.value) == says


def test_todays_table_as_named_quantities_is_todays_rows():
    rows = sivia.builtin_data()
    for model in ({}, dict(model=MODEL, params=PARAMS)):
        today = sivia.pave(data=rows, **model)
        assert (today.inputs, today.outputs, today.constraints) == (["t"], ["y"], [])
        for data in ({"t": rows[:, :2], "y": rows[:, 2:]},
                     {"t_lo": rows[:, 0], "t_hi": rows[:, 1], "y_lo": rows[:, 2], "y_hi": rows[:, 3]}):
            named = sivia.pave(data=data, **model)
            assert named.hull == today.hull and np.array_equal(named.boxes, today.boxes)
            assert (named.inputs, named.outputs) == (["t"], ["y"])
            assert "inputs" not in json.loads(named.to_json())
    # The built-in model reads t and y alone, on every row.
    with pytest.raises(ValueError) as raised:
        sivia.pave(data={"t": rows[:, :2], "y": np.vstack([rows[:-1, 2:], [[np.nan, np.nan]]])})
    assert str(raised.value) == "data: the built-in model reads t and y, both on every row (name a model for " \
                                "other quantities)"


# The model's texts as sivia-cli's --model options: each named by its place
# when there are several, and constraints alone refused data of t and y.
BAD_MODELS = [
    (dict(model=["a*t", "a*q"], params={"a": (0, 1)}), ["--model", "a*t", "--model", "a*q", "--param", "a=0,1"]),
    (dict(model=["y = a*t", "y = a"], params={"a": (0, 1)}),
     ["--model", "y = a*t", "--model", "y = a", "--param", "a=0,1"]),
    (dict(model="a*t\na <= q", params={"a": (0, 1)}), ["--model", "a*t\na <= q", "--param", "a=0,1"]),
    (dict(model=["a*t", " "], params={"a": (0, 1)}), ["--model", "a*t", "--model", " ", "--param", "a=0,1"]),
    (dict(model="a <= 0.5", params={"a": (0, 1)}, data=DATA), ["--model", "a <= 0.5", "--param", "a=0,1",
                                                              "--data", DATA]),
    (dict(model="a <= 0.5", params={"a": (0, 1)}, data=sivia.read_data(DATA)),
     ["--model", "a <= 0.5", "--param", "a=0,1", "--data", DATA]),
    (dict(model=[], params={"a": (0, 1)}), "--model: a text or a list of relations, not an empty list"),
    (dict(model="# a comment alone", params={"a": (0, 1)}), "--model: no relation in it"),
    (dict(model=["a*t", 3], params={"a": (0, 1)}), "model: a text or a list of texts is accepted"),
]


@pytest.mark.parametrize("kwargs,expected", BAD_MODELS)
def test_a_wrong_model_is_a_value_error_in_sivia_clis_words(kwargs, expected):
    test_bad_input_raises_value_error_with_sivia_clis_message(kwargs, expected)


def test_constraints_alone_pave_their_own_set_and_the_document_says_them(tmp_path):
    result = sivia.pave(model=["a + b <= 1", "a >= b"], params={"a": (0, 1), "b": (0, 1)}, epsilon=0.1)
    assert (result.inputs, result.outputs, len(result.data)) == ([], [], 0)
    assert result.constraints == ["a + b <= 1", "a >= b"]
    run = subprocess.run([CLI, "--out", str(tmp_path), "--json", "--presses", "1", "--model", "a + b <= 1",
                          "--model", "a >= b", "--param", "a=0,1", "--param", "b=0,1", "--epsilon", "0.1"],
                         capture_output=True, text=True, check=True)
    assert without_the_picture_and_times(json.loads(result.to_json())) == \
        without_the_picture_and_times(json.loads(run.stdout))


def test_the_band_is_the_models_whichever_way_its_output_is_written():
    written = sivia.pave(model=MODEL, data=DATA, params=PARAMS, epsilon=0.3)
    named = sivia.pave(model=["y = " + MODEL, "c >= -5"], data=DATA, params=PARAMS, epsilon=0.3)
    assert np.array_equal(named.boxes, written.boxes)
    assert np.array_equal(named.band(), written.band()) and len(written.band())
    # Outputs other than y over t have no band; their data are drawn alone.
    two = sivia.pave(model=TWO, data=columns_of(TWO_CSV), params=TWO_PARAMS, epsilon=0.05)
    with pytest.raises(ValueError) as raised:
        two.band()
    assert str(raised.value) == "band: only a model of one output, y over t, predicts a band"
    pytest.importorskip("matplotlib")
    import matplotlib.pyplot as plt
    two.plot_data(plt.figure().gca())


# (what, the keyword arguments of ranges(), sivia-cli's own, the CSV if any)
RANGES = [
    ("the built-in model", dict(threads=1), ["--rigorous", "--threads", "1"], None),
    ("a model of t and y", dict(model=MODEL, data=DATA, params=PARAMS, width=0.05),
     ["--model", MODEL, "--data", DATA, "--range-width", "0.05"] + CLI_PARAMS, None),
    # The search toward a's minimum spends the budget; the others end narrow.
    ("some brackets out of budget", dict(model=MODEL, data=DATA, params=PARAMS, max_boxes=50, threads=1),
     ["--model", MODEL, "--data", DATA, "--max-boxes", "50", "--threads", "1"] + CLI_PARAMS, None),
    ("two outputs with empty cells", dict(model=TWO, params=TWO_PARAMS), cli_model(TWO) + cli_params(TWO_PARAMS),
     TWO_CSV),
    ("an interval input out of budget", dict(model=ENZYME, params=ENZYME_PARAMS, max_boxes=50),
     ["--model", ENZYME, "--max-boxes", "50"] + cli_params(ENZYME_PARAMS), enzyme_csv()),
]


@pytest.mark.parametrize("what,kwargs,args,csv", RANGES, ids=[r[0] for r in RANGES])
def test_ranges_are_sivia_clis_ranges_only_bit_for_bit(tmp_path, what, kwargs, args, csv):
    if csv is not None:
        data = tmp_path / "data.csv"
        data.write_text(csv)
        kwargs, args = dict(kwargs, data=data), args + ["--data", str(data)]
    found = sivia.ranges(**kwargs)
    run = subprocess.run([CLI, "--ranges-only", "--json", "--quiet", *args], capture_output=True, text=True)
    assert run.returncode == (0 if found.complete else 3), run.stderr
    theirs, mine = json.loads(run.stdout), json.loads(found.to_json())
    assert mine.pop("seconds") == found.seconds
    theirs.pop("seconds")
    assert mine == theirs
    # The brackets are the document's, bit for bit, and so is how each ended.
    for name, bracket in found.items():
        for side in ("min", "max"):
            assert bracket[side] == tuple(float.fromhex(b) if b else np.inf * (1 if i else -1)
                                          for i, b in enumerate(theirs["ranges"][name][side]))
            assert found.ended[name][side] == theirs["ranges_ended"][name][side]
    assert found.short_of_width == [line.removeprefix("sivia-cli: ") for line in run.stderr.splitlines()]
    assert found.complete == all(e in ("width", "no-solution") for sides in found.ended.values()
                                 for e in sides.values())
    assert pickle.loads(pickle.dumps(found)).to_json() == found.to_json()


def test_ranges_without_a_narrow_width_or_a_lock_held():
    with pytest.raises(ValueError) as raised:
        sivia.ranges(width=0)
    assert str(raised.value) == "--range-width: a finite number greater than 0 is accepted"
    with pytest.raises(ValueError) as raised:
        sivia.ranges(model=ENZYME, data=columns_of("Km,v\n1,0.3\n"), params=ENZYME_PARAMS)
    assert str(raised.value) == "data: Km is both a quantity of the data and a parameter (--param Km)"
    # Ctrl-C stops a search far longer than any test's budget: within half
    # the budget's processor time, which a busy machine does not stretch.
    budget = 120
    timer = threading.Timer(0.3, _thread.interrupt_main)
    started = time.process_time()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            sivia.ranges(model=ENZYME, data=columns_of(enzyme_csv()), params=ENZYME_PARAMS, width=1e-9, threads=1,
                         timeout=budget)
    finally:
        timer.cancel()
        timer.join()
    assert time.process_time() - started < budget / 2
