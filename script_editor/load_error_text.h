// The load errors of the object store and of the run time's loader in the person's
// language. The errors keep their own texts (programs and logs compare them); the boxes
// of designer and workbench show a German sentence in place of the English words and keep
// the rest (what the file is, what is wrong in it).
//
// Threads: any.
#pragma once

#include <string>

namespace morvscript {

// The text to show for a text that may hold such an error's words, 1252.
std::string LoadErrorForPerson(const std::string& errorText);

}  // namespace morvscript
