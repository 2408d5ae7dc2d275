#pragma once

// What the tests of sivia-cli share: running it as a process, reading what
// it wrote, and data sets of our own making.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace cli_test {

struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline Result RunCli(const QStringList& arguments, const QString& standard_output = {},
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!standard_output.isEmpty()) process.setStandardOutputFile(standard_output);
    process.start(SIVIA_CLI, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

inline QByteArray Read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class SiviaCli : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Out(const QString& name = "out") const { return dir.filePath(name); }
    QStringList Files(const QString& path) const { return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot); }
};

// Measurements of a model at point times, each output the model's plus
// bounded noise, within `half_width` of it: data sets of our own making.
inline QString PointMeasurements(const QString& path, const std::function<double(double)>& y,
                          const std::vector<double>& times, double noise, double half_width, std::uint64_t seed) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "t_lo,t_hi,y_lo,y_hi\n";
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> offset(-noise, noise);
    for (double t : times) {
        const double v = y(t) + offset(rng);
        text += QByteArray::number(t, 'g', 17) + "," + QByteArray::number(t, 'g', 17) + "," +
                QByteArray::number(v - half_width, 'g', 17) + "," + QByteArray::number(v + half_width, 'g', 17) + "\n";
    }
    file.write(text);
    return path;
}

// The built-in model from p = (0.35, 0.08), outputs within 0.5 of it.
inline QString SimulatedData(const QString& path, int rows) {
    std::vector<double> times;
    for (int i = 0; i < rows; ++i) times.push_back(0.5 + 26.0 * i / rows);
    return PointMeasurements(
        path, [](double t) { return 20 * std::exp(-0.35 * t) - 8 * std::exp(-0.08 * t); }, times, 0.3, 0.5, 11);
}

inline double Bound(const QJsonObject& component, const char* name) {
    return std::strtod(component[name].toString().toStdString().c_str(), nullptr);
}

// Everything but the places the files went and the times taken.
inline QByteArray WithoutPathsAndTimes(QByteArray json, const QString& out) {
    json.replace(out.toUtf8(), "OUT");
    static const QRegularExpression seconds("\"seconds\": [^,\n]*|Temps de calcul = [0-9.eE-]*");
    return QString::fromUtf8(json).replace(seconds, "").toUtf8();
}

// A model of our own at `rows` times evenly from 0 to `last`, outputs within
// 0.4 of it.
inline QString SimulatedFrom(const QString& path, const std::function<double(double)>& y, int rows, double last) {
    std::vector<double> times;
    for (int i = 0; i < rows; ++i) times.push_back(last * i / (rows - 1));
    return PointMeasurements(path, y, times, 0.2, 0.4, 29);
}

// A long proven paving of a model of three parameters on the shipped data,
// minutes on any number of threads.
inline QStringList LongModelRun() {
    return {"--data", QString(SIVIA_SOURCE_DIR) + "/docs/decay.csv", "--model", "a*exp(-k*t)+c", "--param", "a=0,30",
            "--param", "k=0.01,2", "--param", "c=-5,5", "--epsilon", "1e-4", "--presses", "1"};
}

}  // namespace cli_test
