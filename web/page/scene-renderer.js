// Draws the viewer's scene with WebGL 2 as the desktop draws it (app/FrameLoop,
// KnotPass): the tube flat-shaded with its black quad edges and red ring
// markers, or its orange path; then the translucent torus blended over it.
// WebGL has no polygon mode, so outlines draw every triangle's sides as lines
// and points draw the vertices; GL 1.1's wide lines are drawn as neighbours.
import * as colours from './colours.js';
import { multiply, perspective, rotation, translation } from './matrices.js';
import { flatFragment, flatVertex, litFragment, litVertex } from './shaders.js';

function compile(gl, vertexSource, fragmentSource) {
  const program = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
      throw new Error('a shader does not compile: ' + gl.getShaderInfoLog(shader));
    gl.attachShader(program, shader);
  }
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS))
    throw new Error('the shaders do not link: ' + gl.getProgramInfoLog(program));
  const uniforms = {};
  const count = gl.getProgramParameter(program, gl.ACTIVE_UNIFORMS);
  for (let k = 0; k < count; ++k) {
    const name = gl.getActiveUniform(program, k).name;
    uniforms[name] = gl.getUniformLocation(program, name);
  }
  return { program, uniforms };
}

// One shape's arrays on the GPU: the interleaved vertices and each index list it has.
class ShapeBuffers {
  constructor(gl, shape) {
    this.gl = gl;
    this.vao = gl.createVertexArray();
    gl.bindVertexArray(this.vao);
    this.vertexBuffer = this.upload(gl.ARRAY_BUFFER, shape.array('interleaved'));
    const stride = 8 * 4;
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, stride, 0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 3, gl.FLOAT, false, stride, 12);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(2, 2, gl.FLOAT, false, stride, 24);
    this.vertexCount = shape.array('interleaved').length / 8;
    this.lists = {};
    for (const name of ['indices', 'lineIndices', 'triangleEdges', 'markers'])
      this.lists[name] = this.list(shape.array(name));
    gl.bindVertexArray(null);

    // the path has positions of its own
    const pathPoints = shape.array('pathPoints');
    this.path = null;
    if (pathPoints.length > 0) {
      this.path = { vao: gl.createVertexArray() };
      gl.bindVertexArray(this.path.vao);
      this.path.buffer = this.upload(gl.ARRAY_BUFFER, pathPoints);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 0, 0);
      this.path.indices = this.list(shape.array('pathIndices'));
      gl.bindVertexArray(null);
    }
  }

  upload(target, data) {
    const buffer = this.gl.createBuffer();
    this.gl.bindBuffer(target, buffer);
    this.gl.bufferData(target, data, this.gl.STATIC_DRAW);
    return buffer;
  }

  list(numbers) {
    return { buffer: this.upload(this.gl.ELEMENT_ARRAY_BUFFER, numbers), count: numbers.length };
  }

  release() {
    const gl = this.gl;
    gl.deleteVertexArray(this.vao);
    gl.deleteBuffer(this.vertexBuffer);
    for (const list of Object.values(this.lists))
      gl.deleteBuffer(list.buffer);
    if (this.path) {
      gl.deleteVertexArray(this.path.vao);
      gl.deleteBuffer(this.path.buffer);
      gl.deleteBuffer(this.path.indices.buffer);
    }
  }
}

// The fixed-function light's terms that do not change from frame to frame: the light's and the
// scene's ambient on the material's, the light's specular on the material's.
const ambientTerm = colours.light.ambient.map((a, k) => (a + colours.light.sceneAmbient[k]) * colours.material.ambient[k]);
const specularTerm = colours.light.specular.map((s, k) => s * colours.material.specular[k]);

// The desktop's window: no multisampling, an opaque picture, nothing kept between frames.
const contextAttributes = { antialias: false, alpha: false, preserveDrawingBuffer: false };

export class SceneRenderer {
  // `gl`: the canvas's context when the page has asked for it already (with contextAttributes).
  constructor(canvas, gl = canvas.getContext('webgl2', contextAttributes)) {
    if (!gl)
      throw new Error('this browser has no WebGL 2, which the page draws with');
    this.gl = gl;
    this.canvas = canvas;
    this.lit = compile(gl, litVertex, litFragment);
    this.flat = compile(gl, flatVertex, flatFragment);
    this.knot = null;
    this.torus = null;
    this.texture = null;
    gl.clearColor(0, 0, 0, 0);
    gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
    gl.enable(gl.BLEND);
    gl.depthFunc(gl.LEQUAL);
  }

  setShapes(knotShape, torusShape) {
    if (knotShape) {
      this.knot?.release();
      this.knot = new ShapeBuffers(this.gl, knotShape);
    }
    if (torusShape) {
      this.torus?.release();
      this.torus = new ShapeBuffers(this.gl, torusShape);
    }
  }

  // The grid image, repeated and mipmapped as the desktop's texture; its top row lies at t = 0.
  setTexture(image) {
    const gl = this.gl;
    this.texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, this.texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
    gl.generateMipmap(gl.TEXTURE_2D);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
  }

  draw(view) {
    const gl = this.gl;
    const width = this.canvas.width;
    const height = this.canvas.height;
    gl.viewport(0, 0, width, height);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    this.projection = perspective(40, width / Math.max(height, 1), 1, 1000);
    this.modelView = multiply(multiply(translation(0, 0, -view.distance), rotation(view.pitch, 1, 0, 0)),
      rotation(view.yaw, 0, 1, 0));
    this.pixel = [2 / width, 2 / height];
    // outlines and vertices show the hidden and back-facing parts too
    const filled = view.drawMode === 0;
    if (filled) {
      gl.enable(gl.DEPTH_TEST);
      gl.enable(gl.CULL_FACE);
    } else {
      gl.disable(gl.DEPTH_TEST);
      gl.disable(gl.CULL_FACE);
    }
    if (this.knot)
      this.drawKnot(this.knot, view);
    if (this.torus && view.showTorus)
      this.drawSurface(this.torus, view.drawMode, colours.torusDiffuse, false);
  }

  drawKnot(knot, view) {
    const gl = this.gl;
    if (view.showPath) {
      if (knot.path)
        this.drawLinesWide(knot.path.vao, knot.path.indices, colours.knotPath);
      return;
    }
    const textured = view.showTexture && this.texture !== null;
    gl.enable(gl.POLYGON_OFFSET_FILL);
    gl.polygonOffset(1, 1);
    this.drawSurface(knot, view.drawMode, colours.material.diffuse, textured);
    gl.disable(gl.POLYGON_OFFSET_FILL);
    this.drawFlat(knot.vao, knot.lists.lineIndices, gl.LINES, colours.knotEdge, 1);
    if (view.showPoints)
      this.drawFlat(knot.vao, knot.lists.markers, gl.POINTS, colours.knotPoint, 5);
  }

  drawSurface(shape, drawMode, diffuse, textured) {
    const gl = this.gl;
    const { program, uniforms } = this.lit;
    gl.useProgram(program);
    gl.uniformMatrix4fv(uniforms.modelView, false, this.modelView);
    gl.uniformMatrix4fv(uniforms.projection, false, this.projection);
    gl.uniform4fv(uniforms.diffuse, diffuse);
    gl.uniform3fv(uniforms.ambientTerm, ambientTerm);
    gl.uniform3fv(uniforms.lightDiffuse, colours.light.diffuse);
    gl.uniform3fv(uniforms.specularTerm, specularTerm);
    gl.uniform1f(uniforms.shininess, colours.material.shininess);
    gl.uniform1f(uniforms.pointSize, 1);
    gl.uniform1i(uniforms.textured, textured ? 1 : 0);
    gl.uniform1i(uniforms.grid, 0);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, textured ? this.texture : null);
    gl.bindVertexArray(shape.vao);
    if (drawMode === 0) {
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, shape.lists.indices.buffer);
      gl.drawElements(gl.TRIANGLES, shape.lists.indices.count, gl.UNSIGNED_INT, 0);
    } else if (drawMode === 1) {
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, shape.lists.triangleEdges.buffer);
      gl.drawElements(gl.LINES, shape.lists.triangleEdges.count, gl.UNSIGNED_INT, 0);
    } else {
      gl.drawArrays(gl.POINTS, 0, shape.vertexCount);
    }
    gl.bindVertexArray(null);
  }

  drawFlat(vao, list, mode, colour, pointSize, shift = [0, 0]) {
    const gl = this.gl;
    const { program, uniforms } = this.flat;
    gl.useProgram(program);
    gl.uniformMatrix4fv(uniforms.modelView, false, this.modelView);
    gl.uniformMatrix4fv(uniforms.projection, false, this.projection);
    gl.uniform4fv(uniforms.colour, colour);
    gl.uniform1f(uniforms.pointSize, pointSize);
    gl.uniform2fv(uniforms.pixelShift, shift);
    gl.bindVertexArray(vao);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, list.buffer);
    gl.drawElements(mode, list.count, gl.UNSIGNED_INT, 0);
    gl.bindVertexArray(null);
  }

  // The desktop's 3-pixel path line: WebGL's widest line may be 1 pixel.
  drawLinesWide(vao, list, colour) {
    const [px, py] = this.pixel;
    for (const shift of [[0, 0], [-px, 0], [px, 0], [0, -py], [0, py]])
      this.drawFlat(vao, list, this.gl.LINES, colour, 1, shift);
  }
}
