#pragma once

class CheckListRows;

// Orders the rows by their files' names as the system shows them, in natural order; check marks
// and the selection travel with their rows.
void sortRowsByName(CheckListRows &rows);
