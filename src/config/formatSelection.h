// The four source formats as settings: choosing one clears the three
// others, so that the reader, the status line and the bar always agree.
#pragma once
#include <initializer_list>
#include <string_view>

#include "program/ProgramState.h"

enum class SourceFormat { NewsMail, FuzzyMail, FileSeries, Html };

// A format already on keeps its value (`htmlMode` 2 marks a converted page).
void selectFormat(ProgramState& state, SourceFormat format);

// Whether the answer is one of the words, compared without regard to case.
bool isAnswer(std::string_view answer, std::initializer_list<std::string_view> words);
