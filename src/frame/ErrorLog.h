#pragma once

// The earlier build's log file: every debug text appended to it, in order, each on disk before its
// print returns. Off until opened; Halvoren never opens it.

// Turns the log on and creates the file empty. A file that cannot be created leaves the log off.
bool OpenErrorLog(const char* name);
// Appends a text when the log is on (safe from any thread). DebugPrint is its only caller.
void AppendErrorLog(const char* text);
// Turns the log off and closes the file.
void CloseErrorLog();
bool ErrorLogOn();

// The program's own start-up step: Pyxen opens "ERRORFILE.TXT", Halvoren keeps none.
void StartProgramErrorLog();
