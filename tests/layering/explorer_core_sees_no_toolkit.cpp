// Must not compile: what the explorer shows is worked out without the toolkit.
#include <QWidget>
