#pragma once
// Shader programs for the GL backend's passes. Every failure is logged once
// with the driver's own message, naming the pass, and reads as program 0, so
// a pass can refuse to start instead of drawing with half a program.

namespace engine::sdl {

// Compiles and links a vertex and a fragment shader; 0 on any failure (the
// shaders are always released, the program too when it did not link).
unsigned LinkProgram(const char* what, const char* vertexSource, const char* fragmentSource);

}  // namespace engine::sdl
