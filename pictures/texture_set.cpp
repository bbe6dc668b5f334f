#include "pictures/texture_set.h"

#include "gl.h"
#include "pictures/picture_loader.h"
#include "pictures/picture_upload.h"

GLuint BlankTexture1 = 0;
GLuint BlankTexture2 = 0;
GLuint BlankTexture3 = 0;
GLuint BlankTexture4 = 0;

std::vector<GLuint> PictureTextures;
std::vector<float> PictureAspects;
std::vector<bool> PictureTransparency;
std::vector<GLuint> BackdropTextures;

namespace {

GLuint* const BlankTextures[] = {&BlankTexture1, &BlankTexture2, &BlankTexture3, &BlankTexture4};

void CreateBlankTexture(GLuint* texture) {
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
}

}  // namespace

void LoadTextureSet(int pictureHeight) {
    // Decoding on other threads since start-up; what the first frame shows is
    // uploaded now, the rest between frames (UploadPictures).
    StartPictureDecoding(pictureHeight);
    PictureTextures.assign(CurrentShow().pictures.size(), 0);
    PictureAspects.assign(CurrentShow().pictures.size(), 1.0f);
    PictureTransparency.assign(CurrentShow().pictures.size(), false);
    BackdropTextures.assign(CurrentShow().pictures.size(), 0);
    UploadStartPictures();

    for (GLuint* blank : BlankTextures) {
        CreateBlankTexture(blank);
    }
    // The fourth is still bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // An entry point the driver lacks would abort the process when resolved.
    if (epoxy_has_gl_extension("GL_EXT_framebuffer_object")) {
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
    DecodeInBackground();
}

void ReleaseTextureSet() {
    // This runs after the rendering context is gone and took every texture's
    // storage with it; no OpenGL call may be made now. Only the names remain
    // to let go, and any decoding not yet taken.
    PictureTextures.assign(PictureTextures.size(), 0);
    BackdropTextures.assign(BackdropTextures.size(), 0);
    for (GLuint* blank : BlankTextures) {
        *blank = 0;
    }
    ForgetPictureUploads();
    StopPictureDecoding();
}
