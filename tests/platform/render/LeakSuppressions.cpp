// The font and desktop libraries under the renderer and the window keep process-wide caches
// (fontconfig's font sets, D-Bus connections) that they never free; the leak checker of the
// sanitizer build is told to overlook them, and only them.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
