/*
 * Turns GLSL source into a program in two steps: each stage is compiled on its own, then both are
 * linked. Zero stands for failure at every step, which works because GL never hands out 0 as a
 * shader or program name. A GL context must be current.
 */
#include "platform/backend/sdl/GlShaders.h"

#include <GLES3/gl3.h>

#include "platform/core/Log.h"

namespace engine::sdl {

namespace {

unsigned Compile(const char* what, GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(what, " shader did not compile: ", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned LinkProgram(const char* what, const char* vertexSource, const char* fragmentSource) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    const unsigned v = Compile(what, GL_VERTEX_SHADER, vertexSource);
    const unsigned f = Compile(what, GL_FRAGMENT_SHADER, fragmentSource);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it once the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(what, " shader program did not link: ", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine::sdl
