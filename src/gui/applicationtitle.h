#pragma once

#include <QString>

// The caption of the program's plain messages and error boxes: the
// executable's file name cut at its first ".", every character after the
// first in lower case.
QString applicationTitle();
QString applicationTitleFromFileName(const QString &fileName);
