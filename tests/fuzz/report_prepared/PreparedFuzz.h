#pragma once
// Arbitrary bytes as a prepared-report file (.rpp): read, every page drawn and printed.
#include <QByteArray>
#include <QList>

void PreparedFuzzSetUp(int* argc, char*** argv);
void PreparedFuzzOne(const QByteArray& bytes);
// Prepared files of the template seeds, built.
QList<QByteArray> PreparedFuzzSeeds();
