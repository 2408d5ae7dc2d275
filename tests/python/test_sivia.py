"""`import sivia`: the same request as sivia-cli, the same bits, and a
module that behaves in Python (errors, the lock, Ctrl-C, pickling)."""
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
    for data in (array, array.tolist()):
        assert sivia.pave(model=MODEL, data=data, params=PARAMS, epsilon=0.3).hull == first.hull
    assert sivia.builtin_data().shape == (10, 4)
    with pytest.raises(ValueError):
        sivia.read_data("/nonexistent.csv")
    with pytest.raises(ValueError):
        sivia.pave(data=np.zeros((3, 3)))


def test_the_paving_lets_other_threads_run():
    counted = [0]
    running = threading.Event()

    def count():
        while not running.is_set():
            counted[0] += 1
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    counter.start()
    before = counted[0]
    result = sivia.pave(engine="proven", epsilon=1e-4, threads=1, timeout=1.0)
    running.set()
    counter.join()
    assert result.stopped_by == "timeout" and not result.complete
    assert counted[0] - before > 100


def test_ctrl_c_raises_keyboard_interrupt_soon_and_leaves_nothing_half_done():
    timer = threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT))
    started = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        sivia.pave(engine="proven", epsilon=1e-5, timeout=30)
    assert time.monotonic() - started < 0.3 + 0.5
    # Ctrl-C is Python's own again, and the next paving runs whole.
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
    assert sivia.pave(epsilon=0.05).complete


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
    heard = []
    sivia.pave(engine="proven", epsilon=1e-4, threads=2, timeout=1.0, progress=heard.append)
    assert len(heard) >= 2 and heard == sorted(heard) and heard[0] > 0

    class Enough(Exception):
        pass

    def stop(contractions):
        raise Enough(contractions)

    # Or a tqdm bar, when asked, that counts the same boxes.
    pytest.importorskip("tqdm")
    bar = sivia.pave(engine="proven", epsilon=1e-4, threads=2, timeout=0.6, progress=True)
    assert bar.stopped_by == "timeout"

    started = time.monotonic()
    with pytest.raises(Enough):
        sivia.pave(engine="proven", epsilon=1e-5, timeout=30, progress=stop)
    assert time.monotonic() - started < 2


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
