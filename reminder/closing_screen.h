#pragma once

namespace reradiz {

// The full-screen closing advertisement in white on blue that ends every run
// reaching the end of the main path.
void showClosingScreen();

}  // namespace reradiz
