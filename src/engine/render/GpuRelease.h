// Freeing GPU objects of textures, meshes and render textures when their CPU side goes away.
// Internal to the renderer: the calls do nothing when no GL context was ever made.
#pragma once

namespace engine::gpu {

void releaseTexture(unsigned texture);
void releaseMesh(unsigned vao, unsigned vbo, unsigned ibo);
void releaseFramebuffer(unsigned fbo, unsigned colorTexture, unsigned depthBuffer);

} // namespace engine::gpu
