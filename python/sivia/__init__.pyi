from os import PathLike
from typing import Any, Callable, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

# A CSV path, a dict of name -> array (1-D exact, (n, 2) intervals, NaN not
# measured), a DataFrame of named quantities, or N×4 rows of t_lo, t_hi, y_lo, y_hi.
Data = Union[str, PathLike, Mapping[str, npt.ArrayLike], npt.ArrayLike, Any]
Model = Union[str, Sequence[str]]  # a text of relations one a line, or a list of them

class Result:
    names: list[str]
    boxes: npt.NDArray[np.float64]  # (n, d, 2): lower and upper bounds
    inside: npt.NDArray[np.bool_]  # (n,)
    hull: dict[str, Tuple[float, float]]
    counts: dict[str, int]
    complete: bool
    stopped_by: Optional[str]  # "max-boxes", "timeout", "interrupted", or None
    ranges: Optional[dict[str, dict[str, Tuple[float, float]]]]
    seconds: float
    engine: str
    data: npt.NDArray[np.float64]  # (N, 4): the engine's rows, one a measured output
    model: Optional[str]  # the relations, one a line
    constraints: list[str]
    inputs: list[str]
    outputs: list[str]
    epsilon: float
    def to_json(self) -> str: ...
    def band(self) -> npt.NDArray[np.float64]: ...  # (slices, 4): t_lo, t_hi, y_lo, y_hi
    def plot_data(self, ax: Any = ...) -> Any: ...
    def plot(self, ax: Any = ..., x: Optional[str] = ..., y: Optional[str] = ...) -> Any: ...

class Ranges(dict[str, dict[str, Tuple[float, float]]]):
    names: list[str]
    ended: dict[str, dict[str, str]]  # "width", "no-solution", "budget", "resolution" or "waiting"
    widths: dict[str, float]
    short_of_width: list[str]
    complete: bool
    contractions: int
    seconds: float
    def to_json(self) -> str: ...

def pave(
    model: Optional[Model] = ...,
    data: Optional[Data] = ...,
    params: Optional[Mapping[str, Tuple[float, float]]] = ...,
    epsilon: float = ...,
    engine: str = ...,
    outliers: int = ...,
    time_pieces: int = ...,
    threads: Optional[int] = ...,
    max_boxes: Optional[int] = ...,
    timeout: Optional[float] = ...,
    ranges: bool = ...,
    progress: Union[None, bool, str, Callable[[int], Any]] = ...,
) -> Result: ...
def ranges(
    model: Optional[Model] = ...,
    data: Optional[Data] = ...,
    params: Optional[Mapping[str, Tuple[float, float]]] = ...,
    width: Optional[float] = ...,
    outliers: int = ...,
    time_pieces: int = ...,
    threads: Optional[int] = ...,
    max_boxes: Optional[int] = ...,
    timeout: Optional[float] = ...,
) -> Ranges: ...
def read_data(path: Union[str, PathLike]) -> npt.NDArray[np.float64]: ...
def builtin_data() -> npt.NDArray[np.float64]: ...
