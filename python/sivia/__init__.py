"""Bounded-error parameter estimation by interval analysis.

``sivia.pave()`` paves a parameter box: the boxes it keeps hold every
parameter vector that explains every measurement (with the proven engines),
some of them proven to (``inside``). The same engines, and the same bits,
as ``sivia-cli``.
"""

import os as _os

import numpy as _np

from . import _sivia

__all__ = ["pave", "ranges", "read_data", "builtin_data", "Result", "Ranges"]


def read_data(path):
    """The measurements of a CSV file as sivia-cli --data reads them: an
    N×4 array of t_lo, t_hi, y_lo, y_hi."""
    return _sivia.read_data(_os.fspath(path))


def builtin_data():
    """The built-in table of ten measurements, N×4."""
    return _sivia.builtin_data()


_COLUMNS = ("t_lo", "t_hi", "y_lo", "y_hi")


def _columns(items):
    """(name, values) pairs, a dict's or a DataFrame's, as the columns of a
    CSV header: NAME a 1-D array of exact values or an (n, 2) array of
    intervals (NAME_lo, NAME_hi), NaN (or None) where a row measures
    nothing."""
    columns = []
    for name, values in items:
        name = str(name)
        try:
            array = _np.asarray(values, dtype=float)
        except (TypeError, ValueError):
            raise ValueError("data: column '{}': numbers are accepted".format(name)) from None
        if array.ndim == 1:
            columns.append((name, array))
        elif array.ndim == 2 and array.shape[1] == 2:
            columns += [(name + "_lo", array[:, 0]), (name + "_hi", array[:, 1])]
        else:
            raise ValueError("data: column '{}': a 1-D array (exact values) or an (n, 2) array (intervals) is "
                             "accepted".format(name))
    return columns


def _data(data, model):
    """The data as the native request takes them: (rows, path, columns),
    one of them given, or none for the built-in table."""
    if data is None:
        return None, None, None
    if isinstance(data, (str, bytes, _os.PathLike)):
        return None, _os.fsdecode(data), None
    if isinstance(data, dict):
        return None, None, _columns(data.items())
    columns = getattr(data, "columns", None)
    if columns is not None:  # a DataFrame
        names = [str(c) for c in columns]
        # Today's four columns: the rows of t_lo, t_hi, y_lo, y_hi, as an
        # array's (without a model, whatever other columns there are).
        if sorted(names) == sorted(_COLUMNS) or (model is None and set(_COLUMNS) <= set(names)):
            return _np.asarray(data[list(_COLUMNS)].to_numpy(), dtype=float), None, None
        return None, None, _columns(
            (name, data.iloc[:, i].to_numpy(dtype=float, na_value=_np.nan)) for i, name in enumerate(names))
    array = _np.asarray(data, dtype=float)
    if array.ndim != 2 or array.shape[1] != 4:
        raise ValueError("data: an N×4 array of t_lo, t_hi, y_lo, y_hi")
    return array, None, None


def _model(model):
    """The model's texts: one text (of one relation a line), or a list of
    them as sivia-cli's --model options."""
    if model is None:
        return None
    if isinstance(model, str):
        return [model]
    texts = list(model)
    if not all(isinstance(t, str) for t in texts):
        raise ValueError("model: a text or a list of texts is accepted")
    return texts


def _params(params):
    names, lows, highs = [], [], []
    for name, (lo, hi) in (params or {}).items():
        names.append(str(name))
        lows.append(float(lo))
        highs.append(float(hi))
    return names, lows, highs


def _threads(threads):
    if threads is not None and (int(threads) != threads or threads < 1):
        raise ValueError("--threads: a whole number from 1 to {} is accepted".format(_sivia.max_threads))
    return int(threads) if threads is not None else 0


class Result:
    """What a paving kept: ``boxes`` (n, d, 2), ``inside`` (n,), ``hull``,
    ``counts``, ``complete``, ``stopped_by``, ``ranges``, ``seconds``; and
    what it paved: ``model`` (its relations, one a line), ``constraints``,
    ``inputs`` and ``outputs`` (names), ``data`` (the engine's rows, one a
    measured output: t_lo, t_hi, y_lo, y_hi)."""

    def __init__(self, native):
        self.names = list(native["names"])
        self.boxes = native["boxes"]
        self.inside = native["inside"]
        self.hull = {n: tuple(b) for n, b in zip(self.names, native["hull"])}
        self.counts = dict(native["counts"])
        self.stopped_by = native["stopped_by"] or None
        self.complete = self.stopped_by is None
        self.seconds = native["seconds"]
        self.engine = native["engine"]
        self.model = native["model"]
        self.constraints = list(native["constraints"])
        self.inputs = list(native["inputs"])
        self.outputs = list(native["outputs"])
        self.data = native["data"]  # the rows paved, N×4: one a measured output
        self.epsilon = native["epsilon"]
        self._marks = native["_marks"]
        self._P = [tuple(c) for c in native["_P"]]
        self._rigorous = native["_rigorous"]
        self._named = native["_named"]
        ranges = native["ranges"]
        self.ranges = None if ranges is None else {
            n: {"min": tuple(r[0]), "max": tuple(r[1])} for n, r in zip(self.names, ranges)}

    def to_json(self):
        """The document ``sivia-cli --json`` gives for the same request, as
        text: the same boxes, ``P``, counts and ranges, bound for bound in
        hex floats. It has no ``"size"`` or ``"picture"``, since nothing was
        drawn; its ``"seconds"`` and the report's time are this paving's."""
        ranges = None if self.ranges is None else [
            (self.ranges[n]["min"], self.ranges[n]["max"]) for n in self.names]
        named = self._named
        return _sivia.document(self.epsilon, self._rigorous, self.model, self.names, self.boxes, self.inside,
                               self._marks, self._P, self.counts,
                               self.stopped_by, ranges, self.seconds, self.constraints,
                               self.inputs if named else [], self.outputs if named else [])

    def band(self):
        """The outputs the boxes predict over the measurements' times, in
        slices: rows of t_lo, t_hi, y_lo, y_hi (proven enclosures). For a
        model of one output y over t."""
        if self.inputs != ["t"] or self.outputs != ["y"]:
            raise ValueError("band: only a model of one output, y over t, predicts a band")
        return _sivia.band(self.model, self.names, self.boxes, self.data)

    def __repr__(self):
        return "<sivia.Result {} boxes ({} inside), hull {}>".format(
            len(self.boxes), int(self.inside.sum()), self.hull)

    def plot(self, ax=None, x=None, y=None):
        """The boxes on a Matplotlib axes: proven inside green, undetermined
        yellow, with labelled axes. Returns the axes."""
        import matplotlib.pyplot as plt
        from matplotlib.collections import PatchCollection
        from matplotlib.patches import Rectangle
        if ax is None:
            ax = plt.gca()
        i = self.names.index(x) if x is not None else 0
        j = self.names.index(y) if y is not None else min(1, len(self.names) - 1)
        rects = [Rectangle((b[i][0], b[j][0]), b[i][1] - b[i][0], b[j][1] - b[j][0]) for b in self.boxes]
        colours = ["green" if inside else "yellow" for inside in self.inside]
        ax.add_collection(PatchCollection(rects, facecolor=colours, edgecolor="black", linewidth=0.3))
        if len(self.boxes):
            ax.set_xlim(self.boxes[:, i, 0].min(), self.boxes[:, i, 1].max())
            ax.set_ylim(self.boxes[:, j, 0].min(), self.boxes[:, j, 1].max())
        ax.set_facecolor("white")
        ax.set_xlabel(self.names[i])
        ax.set_ylabel(self.names[j])
        return ax


    def plot_data(self, ax=None):
        """The measurements as boxes of times and outputs, and the band of
        outputs the kept boxes predict over the measurements' times.
        Returns the axes."""
        import matplotlib.pyplot as plt
        from matplotlib.collections import PatchCollection
        from matplotlib.patches import Rectangle
        if ax is None:
            ax = plt.gca()
        predicts = len(self.boxes) and self.inputs == ["t"] and self.outputs == ["y"]
        band = self.band() if predicts else _np.empty((0, 4))
        if len(band):
            t = _np.ravel(band[:, :2])
            ax.fill_between(t, _np.repeat(band[:, 2], 2), _np.repeat(band[:, 3], 2),
                            color="tab:blue", alpha=0.3, linewidth=0, label="predicted")
        rects = [Rectangle((r[0], r[2]), r[1] - r[0], r[3] - r[2]) for r in self.data]
        ax.add_collection(PatchCollection(rects, facecolor="none", edgecolor="black", linewidth=1))
        ax.plot(self.data[:, :2].mean(axis=1), self.data[:, 2:].mean(axis=1), "k.", label="measured")
        ax.autoscale_view()
        ax.set_xlabel("t")
        ax.set_ylabel("y")
        ax.legend(loc="best")
        return ax


def pave(model=None, data=None, params=None, epsilon=0.2, engine="estimated", outliers=0, time_pieces=16,
         threads=None, max_boxes=None, timeout=None, ranges=False, progress=None):
    """Paves the parameter box and returns a Result.

    model: None (the built-in model), a text, or a list of texts, each
    relations one a line as sivia-cli's --model: outputs ``NAME = EXPR``
    (EXPR alone is y) and constraints of the parameters alone (``EXPR <=
    EXPR``, ``=``, ``>=``); data: None (the built-in table), a CSV path (a
    table of named quantities with a model, today's four columns without),
    a dict of name -> array or a DataFrame of named quantities (NAME exact,
    NAME_lo and NAME_hi or an (n, 2) array an interval, NaN not measured),
    or N×4 rows of t_lo, t_hi, y_lo, y_hi (array, list or DataFrame);
    params: {name: (lo, hi)} in order; engine: "estimated" or "proven" (a
    model is always proven); progress: a callable told the boxes contracted
    so far, about four times a second (what it raises stops the paving and
    is raised), or True for a tqdm bar. Bad input raises ValueError with
    sivia-cli's message (a table's rows held to what its CSV reader holds a
    file's to, counted from 1); Ctrl-C, or KeyboardInterrupt raised without
    a signal, stops the paving and is raised.
    """
    names, lows, highs = _params(params)
    threads = _threads(threads)
    texts = _model(model)
    rows, path, columns = _data(data, texts)
    bar = None
    if progress is True or progress == "tqdm":
        from tqdm.auto import tqdm
        bar = tqdm(desc="paving", unit=" boxes")
        progress = lambda contractions: bar.update(contractions - bar.n)
    try:
        native = _sivia.pave(texts, rows, path, columns, names, lows, highs, float(epsilon), str(engine),
                             int(outliers), int(time_pieces), threads, int(max_boxes or 0), float(timeout or 0),
                             bool(ranges), progress)
    finally:
        if bar is not None:
            bar.close()
    return Result(native)


class Ranges(dict):
    """Certified ranges without the paving: {name: {"min": (lo, hi), "max":
    (lo, hi)}}, each bracket holding that extreme of the parameter over the
    solution set, with ``ended`` ({name: {"min": END, "max": END}}, END as
    sivia-cli's "ranges_ended": "width" narrow enough, "no-solution", or
    why not: "budget", "resolution", "waiting"), ``widths`` (asked, by
    name), ``short_of_width`` (the lines sivia-cli says of the brackets left
    wider than asked), ``complete`` (none is), ``contractions`` and
    ``seconds``."""

    def __init__(self, native):
        names = list(native["names"])
        super().__init__((n, {"min": tuple(r[0]), "max": tuple(r[1])}) for n, r in zip(names, native["ranges"]))
        self.names = names
        self.ended = {n: {"min": e[0], "max": e[1]} for n, e in zip(names, native["ended"])}
        self.widths = dict(zip(names, native["widths"]))
        self.short_of_width = list(native["short_of_width"])
        self.complete = not self.short_of_width
        self.contractions = native["contractions"]
        self.seconds = native["seconds"]

    def to_json(self):
        """The document ``sivia-cli --ranges-only --json`` gives for the
        same search, as text; its ``"seconds"`` are this search's."""
        return _sivia.ranges_document(self.names, [(self[n]["min"], self[n]["max"]) for n in self.names],
                                      [(self.ended[n]["min"], self.ended[n]["max"]) for n in self.names],
                                      self.contractions, self.seconds)

    def __repr__(self):
        return "<sivia.Ranges {}>".format(dict(self))


def ranges(model=None, data=None, params=None, width=None, outliers=0, time_pieces=16, threads=None,
           max_boxes=None, timeout=None):
    """The certified ranges of the parameters without the paving, as
    ``sivia-cli --ranges-only`` searches them, and returns a Ranges: a
    best-first search toward each extreme of each parameter until its
    bracket is ``width`` wide (None: a hundredth of the parameter's range),
    within ``max_boxes`` and ``timeout``. The model, data and params as
    pave() takes them; always proven (no model: the built-in one). A
    bracket left wider than asked is said in ``ended`` and
    ``short_of_width``, never silently. Ctrl-C stops the search and raises
    KeyboardInterrupt.
    """
    if width is not None and not (_np.isfinite(float(width)) and float(width) > 0):
        raise ValueError("--range-width: a finite number greater than 0 is accepted")
    names, lows, highs = _params(params)
    threads = _threads(threads)
    texts = _model(model)
    rows, path, columns = _data(data, texts)
    return Ranges(_sivia.ranges(texts, rows, path, columns, names, lows, highs, float(width or 0), int(outliers),
                                int(time_pieces), threads, int(max_boxes or 0), float(timeout or 0)))
