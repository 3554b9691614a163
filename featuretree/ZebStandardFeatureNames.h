#pragma once

#include <QStringList>

// The standard camera feature names, grouped by category, plus the lens
// control features: the source of completions for feature-name fields.
// Names a camera may lack are listed too; the list is never changed.
QStringList buildStandardFeatureNames();

// Built once before main runs.
extern const QStringList standardFeatureNames;
