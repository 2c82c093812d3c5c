#pragma once
// The read-build-draw fuzz body, shared by the libFuzzer target and the bounded CI run.
#include <QByteArray>
#include <QList>

void TemplateFuzzSetUp(int* argc, char*** argv);
void TemplateFuzzOne(const QByteArray& bytes);
// Templates built in code that reach every band kind the engine prints: the mutation seeds.
QList<QByteArray> TemplateFuzzSeeds();
