// The two programs of the scene: the desktop's fixed-function lighting (one
// directional light from the eye, an infinite viewer, lit per vertex and
// clamped as GL 1.1 does, the texture modulating the lit colour), and unlit
// lines and points in one colour.

export const litVertex = `#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
uniform mat4 modelView;
uniform mat4 projection;
uniform vec4 diffuse;
uniform vec3 ambientTerm;   // scene ambient and light ambient, times the material's ambient
uniform vec3 lightDiffuse;
uniform vec3 specularTerm;  // light specular times material specular
uniform float shininess;
uniform float pointSize;
out vec4 colour;
out vec2 st;
void main() {
  vec3 n = normalize(mat3(modelView) * normal);
  // the light's direction and the half vector are both +Z in eye space
  float lambert = max(n.z, 0.0);
  float highlight = lambert > 0.0 ? pow(max(n.z, 0.0), shininess) : 0.0;
  vec3 lit = ambientTerm + lightDiffuse * diffuse.rgb * lambert + specularTerm * highlight;
  colour = vec4(clamp(lit, 0.0, 1.0), diffuse.a);
  st = texCoord;
  gl_PointSize = pointSize;
  gl_Position = projection * modelView * vec4(position, 1.0);
}`;

export const litFragment = `#version 300 es
precision highp float;
in vec4 colour;
in vec2 st;
uniform sampler2D grid;
uniform bool textured;
out vec4 fragment;
void main() {
  fragment = textured ? colour * texture(grid, st) : colour;
}`;

export const flatVertex = `#version 300 es
layout(location = 0) in vec3 position;
uniform mat4 modelView;
uniform mat4 projection;
uniform float pointSize;
uniform vec2 pixelShift;  // in clip units per w: widens a line by drawing it again beside itself
void main() {
  gl_PointSize = pointSize;
  vec4 clip = projection * modelView * vec4(position, 1.0);
  gl_Position = clip + vec4(pixelShift * clip.w, 0.0, 0.0);
}`;

export const flatFragment = `#version 300 es
precision highp float;
uniform vec4 colour;
out vec4 fragment;
void main() {
  fragment = colour;
}`;
